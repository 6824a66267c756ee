/*
 * Closes what Fd owns; only close() reports an error, and it forgets the descriptor even then.
 */
#include "apps/http/wendrel/sys/fd.h"

#include <unistd.h>

namespace wendrel::sys {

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

} // namespace wendrel::sys
