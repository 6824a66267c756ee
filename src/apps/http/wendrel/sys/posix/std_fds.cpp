/*
 * Fills closed descriptors 0 to 2 from the lowest up, since open returns the lowest free number.
 */
#include "apps/http/wendrel/sys/std_fds.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace wendrel::sys {

bool open_standard_descriptors()
{
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF && ::open("/dev/null", O_RDWR) != fd) {
      return false;
    }
  }
  return true;
}

} // namespace wendrel::sys
