#include "join.h"

#include "fatal.h"
#include "fd.h"
#include "sink.h"
#include "text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBlockSize = 1024 * 1024;

// Copies in the kernel where it can. False when it stops short for any
// reason; both file offsets then stand where it stopped, so the block copy
// can go on from there and name the side that fails.
bool kernel_copy(int in, int out)
{
  for (;;) {
    const ssize_t n = copy_file_range(in, nullptr, out, nullptr, kBlockSize * 64, 0);
    if (n == 0) {
      return true;
    }
    if (n < 0 && errno != EINTR) {
      return false;
    }
  }
}

void block_copy(const char *filename_in, int in, int out, const std::string &out_name)
{
  std::unique_ptr<char[]> block(new (std::nothrow) char[kBlockSize]);
  if (!block) {
    fail("Failed to allocate the 1 MiB copy buffer\n");
  }
  for (;;) {
    const ssize_t n = ::read(in, block.get(), kBlockSize);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      fail_file("read", filename_in);
    }
    if (n == 0) {
      return;
    }
    if (!write_all(out, block.get(), static_cast<std::size_t>(n))) {
      fail_file("write", out_name);
    }
  }
}

bool same_file(const std::string &a, const char *b)
{
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Removes the regular file that path names, through a symbolic link too:
// what would mislead the next build is the half-written file, not the link.
void remove_if_regular(const std::string &path)
{
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return;
  }
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  std::remove(real ? real.get() : path.c_str());
}

} // namespace

void copy_file(const char *filename_in, int fout, const std::string &fout_name)
{
  const Fd in(::open(filename_in, O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) {
    fail_file("open", filename_in);
  }
  if (!kernel_copy(in.get(), fout)) {
    block_copy(filename_in, in.get(), fout, fout_name);
  }
}

void concat_files(const char *file1, const char *file2, const std::string &targetfile)
{
  // Creating such a target would empty the input it is made from.
  if (same_file(targetfile, file1) || same_file(targetfile, file2)) {
    fail(strprintf("Target file \"%s\" is an intermediate file of this run; choose another target\n",
                   targetfile.c_str()));
  }
  Fd target(::open(targetfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (target.get() < 0) {
    fail_file("open", targetfile);
  }
  try {
    copy_file(file1, target.get(), targetfile);
    copy_file(file2, target.get(), targetfile);
    if (!target.close()) {
      fail_file("close", targetfile);
    }
  } catch (const Fatal &) {
    remove_if_regular(targetfile);
    throw;
  }
}
