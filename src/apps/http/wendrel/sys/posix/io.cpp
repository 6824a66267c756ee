#include "sys/io.h"

#include <cerrno>
#include <unistd.h>

bool write_all(int fd, const char *data, std::size_t len)
{
  while (len > 0) {
    const ssize_t n = ::write(fd, data, len);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    data += n;
    len -= static_cast<std::size_t>(n);
  }
  return true;
}

std::int64_t read_some(int fd, char *buf, std::size_t len)
{
  for (;;) {
    const ssize_t n = ::read(fd, buf, len);
    if (n >= 0 || errno != EINTR) {
      return n;
    }
  }
}
