/*
 * Takes an exclusive flock on a descriptor, either at once or by waiting; a wait cut short by a
 * signal starts again.
 */
#include "apps/http/wendrel/sys/lock.h"

#include <sys/file.h>

#include <cerrno>

namespace wendrel::sys {

LockTry try_lock_exclusive(int fd)
{
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    return LockTry::taken;
  }
  return errno == EWOULDBLOCK ? LockTry::busy : LockTry::failed;
}

bool lock_exclusive(int fd)
{
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

} // namespace wendrel::sys
