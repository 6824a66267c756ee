/*
 * Reads one regular file whole into a heap buffer: open, check kind and size, allocate, then read
 * until the size fstat gave is reached.
 */
#include "file_reader.h"

#include "fatal.h"
#include "text.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Fd {
  int fd;
  ~Fd()
  {
    if (fd >= 0) {
      ::close(fd);
    }
  }
};

[[noreturn]] void cannot_open(const char *filename)
{
  fail(strprintf("Failed to open file \"%s\"\n", filename));
}

} // namespace

std::unique_ptr<unsigned char[]> get_file_data(const char *filename, int *file_size, int /*can_be_compressed*/)
{
  // Non-blocking, so that a FIFO is refused instead of waited on.
  const Fd in{::open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (in.fd < 0) {
    cannot_open(filename);
  }
  struct stat st;
  if (fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    cannot_open(filename);
  }
  // The size goes back through an int, so a larger file must stop here, before the narrowing.
  if (st.st_size > INT_MAX) {
    fail(strprintf("File too large: \"%s\" (%lld bytes; the limit is %d bytes)\n", filename,
                   static_cast<long long>(st.st_size), INT_MAX));
  }
  const auto fsize = static_cast<std::size_t>(st.st_size);
  std::unique_ptr<unsigned char[]> buf;
  try {
    buf = std::make_unique_for_overwrite<unsigned char[]>(fsize);
  } catch (const std::bad_alloc &) {
    fail_assertion("buf != NULL", __LINE__, __FILE__);
  }
  // read may return fewer bytes than asked, so r is both the count so far and the offset of the
  // next piece.
  std::size_t r = 0;
  while (r < fsize) {
    const ssize_t n = ::read(in.fd, buf.get() + r, fsize - r);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // A file that shrank or a read error leaves r below fsize, which the check after the loop
    // turns into the end of the run.
    if (n <= 0) {
      break;
    }
    r += static_cast<std::size_t>(n);
  }
  if (r != fsize) {
    fail_assertion("r == fsize", __LINE__, __FILE__);
  }
  *file_size = static_cast<int>(fsize);
  return buf;
}
