#ifndef WENDREL_FD_H
#define WENDREL_FD_H

#include <unistd.h>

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

  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Gives the descriptor up to the caller, who then owns it.
  int release()
  {
    const int fd = fd_;
    fd_ = -1;
    return fd;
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
