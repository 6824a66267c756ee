#include "apps/http/wendrel/sys/lock.h"

#include "apps/http/wendrel/sys/windows/descriptor.h"

namespace wendrel::sys {

namespace {

// Windows locks byte ranges and keeps other handles from them: the lock
// stands on one byte far beyond any data, so that it guards the run without
// stopping a read or write of the file.
OVERLAPPED lock_range()
{
  OVERLAPPED at{};
  at.Offset = 0xFFFFFFFF;
  at.OffsetHigh = 0x7FFFFFFF;
  return at;
}

} // namespace

LockTry try_lock_exclusive(int fd)
{
  OVERLAPPED at = lock_range();
  if (LockFileEx(handle_of(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    return LockTry::taken;
  }
  const DWORD err = GetLastError();
  return err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING ? LockTry::busy : LockTry::failed;
}

bool lock_exclusive(int fd)
{
  OVERLAPPED at = lock_range();
  return LockFileEx(handle_of(fd), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at) != 0;
}

} // namespace wendrel::sys
