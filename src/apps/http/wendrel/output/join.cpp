#include "output/join.h"

#include "base/fatal.h"
#include "sys/fd.h"
#include "sys/file_id.h"
#include "output/layout.h"
#include "output/replace_target.h"
#include "output/sink.h"
#include "base/text.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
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

// The file to remove for a half-written target: the regular file that path
// names, through a symbolic link too (what would mislead the next build is
// the half-written file, not the link); empty when it is no regular file.
std::string removal_path(const std::string &path)
{
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return {};
  }
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  return real ? real.get() : path;
}

void remove_if_regular(const std::string &path)
{
  const std::string doomed = removal_path(path);
  if (!doomed.empty()) {
    std::remove(doomed.c_str());
  }
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the signal handler: set only while the signals are blocked.
char doomed_target[4096];

extern "C" void remove_target_and_end(int sig)
{
  if (doomed_target[0] != '\0') {
    unlink(doomed_target);
  }
  // Ends the process as the signal would have, once the handler returns.
  signal(sig, SIG_DFL);
  raise(sig);
}

// While the target is written, a signal that ends the run removes the
// half-written target first. The signals are held from before a regular
// target is created until the handler knows what to remove; not for
// anything else, whose open may wait (a FIFO) and must stay interruptible.
class RemoveOnSignal {
public:
  explicit RemoveOnSignal(const std::string &targetfile)
  {
    sigemptyset(&set_);
    for (int sig : kEndingSignals) {
      sigaddset(&set_, sig);
    }
    struct stat st;
    const bool regular_or_new = stat(targetfile.c_str(), &st) != 0 || S_ISREG(st.st_mode);
    sigprocmask(SIG_BLOCK, regular_or_new ? &set_ : nullptr, &before_);
  }
  ~RemoveOnSignal()
  {
    sigprocmask(SIG_BLOCK, &set_, nullptr);
    if (armed_) {
      for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        sigaction(kEndingSignals[i], &old_[i], nullptr);
      }
    }
    doomed_target[0] = '\0';
    sigprocmask(SIG_SETMASK, &before_, nullptr);
  }
  RemoveOnSignal(const RemoveOnSignal &) = delete;
  RemoveOnSignal &operator=(const RemoveOnSignal &) = delete;

  // Removes targetfile's regular file when one of the signals comes from now on.
  void arm(const std::string &targetfile)
  {
    const std::string doomed = removal_path(targetfile);
    if (doomed.size() < sizeof doomed_target) {
      std::memcpy(doomed_target, doomed.c_str(), doomed.size() + 1);
    }
    struct sigaction action {};
    action.sa_handler = remove_target_and_end;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], nullptr, &old_[i]);
      // A signal ignored from the start (nohup) stays ignored.
      if (old_[i].sa_handler != SIG_IGN) {
        sigaction(kEndingSignals[i], &action, nullptr);
      }
    }
    armed_ = true;
    sigprocmask(SIG_SETMASK, &before_, nullptr);
  }

private:
  sigset_t set_;
  sigset_t before_;
  struct sigaction old_[std::size(kEndingSignals)];
  bool armed_ = false;
};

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
  RemoveOnSignal on_signal(targetfile);
  Fd target(::open(targetfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (target.get() < 0) {
    fail_file("open", targetfile);
  }
  on_signal.arm(targetfile);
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

void make_target(IntermediateFiles &files, const std::string &targetfile)
{
  // Creating such a target would empty the input it is made from.
  if (same_file(targetfile.c_str(), kDataFile) || same_file(targetfile.c_str(), kRecordFile)) {
    fail(strprintf("Target file \"%s\" is an intermediate file of this run; choose another target\n",
                   targetfile.c_str()));
  }
  if (!replace_target(files, targetfile)) {
    concat_files(kDataFile, kRecordFile, targetfile);
    files.remove();
  }
}
