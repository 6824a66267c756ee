#ifndef WENDREL_FD_H
#define WENDREL_FD_H

namespace wendrel::sys {

// A port provides an owned handle of an open file that closes once.

// Owns one open file descriptor (or none, below 0).
class Fd {
public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(-1); }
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
  void reset(int fd);
  // Closes now; false when the close reports an error.
  bool close();

private:
  int fd_;
};

} // namespace wendrel::sys

#endif
