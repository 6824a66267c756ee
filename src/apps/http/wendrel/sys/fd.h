#ifndef WENDREL_FD_H
#define WENDREL_FD_H

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <unistd.h>

// A port provides an owned handle of an open file that closes once, reads
// into a buffer until it is full, and the flags that open a directory only
// to search it.

// Enough to change into, or open files of, a directory that may be searched
// but not read.
#ifdef O_PATH
inline constexpr int kDirOpenFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
inline constexpr int kDirOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Reads exactly len bytes into buf, retrying short reads and interruptions;
// false when the file ends first or a read fails.
inline bool read_all(int fd, unsigned char *buf, std::size_t len)
{
  for (std::size_t r = 0; r < len;) {
    const ssize_t n = ::read(fd, buf + r, len - r);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    r += static_cast<std::size_t>(n);
  }
  return true;
}

// Owns one open file descriptor (or none, below 0).
class Fd {
public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd()
  {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  Fd(const Fd &) = delete;
  Fd &operator=(const Fd &) = delete;
  // So that an opener can hand its descriptor out.
  Fd(Fd &&other) noexcept : fd_(other.release()) {}

  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Gives the descriptor up to the caller, who then owns it.
  int release()
  {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Owns fd from now on, closing the one held before.
  void reset(int fd)
  {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = fd;
  }
  // Closes now; false when the close reports an error.
  bool close()
  {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0;
  }

private:
  int fd_;
};

#endif
