#include "sys/fd.h"

#include <cerrno>
#include <unistd.h>

bool read_all(int fd, unsigned char *buf, std::size_t len)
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

void Fd::reset(int fd)
{
  if (fd_ >= 0) {
    ::close(fd_);
  }
  fd_ = fd;
}

bool Fd::close()
{
  const int rc = ::close(fd_);
  fd_ = -1;
  return rc == 0;
}
