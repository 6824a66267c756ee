/*
 * Opens, creates and duplicates files as owned descriptors, each with close-on-exec set so that a
 * program started later does not inherit them. A failed call yields an Fd that is not ok, with the
 * reason in errno.
 */
#include "apps/http/wendrel/sys/open_file.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

namespace wendrel::sys {

Fd open_read(const char *path)
{
  return Fd(::open(path, O_RDONLY | O_CLOEXEC));
}

Fd open_read_nonblocking(const char *path)
{
  return Fd(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

Fd open_read_nonblocking_at(int dir, const char *path)
{
  // Without O_NONBLOCK, opening a FIFO that has no writer would hang; O_NOCTTY keeps a terminal
  // from becoming the controlling one.
  return Fd(openat(dir, path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

Fd open_read_nofollow_at(int dir, const char *name)
{
  return Fd(openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
}

Fd create_truncated(const char *path)
{
  return Fd(::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

Fd create_new(const char *path)
{
  return Fd(::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
}

NofollowCreate create_nofollow(const char *path, NofollowMode mode)
{
  const int flags = (mode.read_too ? O_RDWR : O_WRONLY) | (mode.truncate ? O_TRUNC : 0) |
                    (mode.nonblocking ? O_NONBLOCK : 0) | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
  Fd fd(::open(path, flags, 0666));
  // errno is read straight after the open, before another call can change it.
  const bool is_link = !fd.ok() && errno == ELOOP;
  return {std::move(fd), is_link};
}

Fd duplicate_fd(int fd)
{
  return Fd(fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

} // namespace wendrel::sys
