#include "apps/http/wendrel/sys/fd.h"

#include "apps/http/wendrel/sys/windows/descriptor.h"

namespace wendrel::sys {

void Fd::reset(int fd)
{
  if (fd_ >= 0) {
    close_descriptor(fd_);
  }
  fd_ = fd;
}

bool Fd::close()
{
  // MSVC's C runtime ends the process on a close of no descriptor.
  if (fd_ < 0) {
    return false;
  }
  const int rc = close_descriptor(fd_);
  fd_ = -1;
  return rc == 0;
}

} // namespace wendrel::sys
