/*
 * Reads or writes once on a descriptor, trying again when a signal interrupts; the count may be
 * short of len, and -1 leaves errno set.
 */
#include "apps/http/wendrel/sys/io.h"

#include <unistd.h>

#include <cerrno>

namespace wendrel::sys {

std::int64_t read_some(int fd, char *buf, std::size_t len)
{
  for (;;) {
    const ssize_t n = ::read(fd, buf, len);
    if (n >= 0 || errno != EINTR) {
      return n;
    }
  }
}

std::int64_t write_some(int fd, const char *data, std::size_t len)
{
  for (;;) {
    const ssize_t n = ::write(fd, data, len);
    if (n >= 0 || errno != EINTR) {
      return n;
    }
  }
}

} // namespace wendrel::sys
