#include "sys/open_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int open_read(const char *path)
{
  return ::open(path, O_RDONLY | O_CLOEXEC);
}

int open_read_nonblocking(const char *path)
{
  return ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

int create_truncated(const char *path)
{
  return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int create_new(const char *path)
{
  return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

NoFollowOpen open_no_follow(const char *path, NoFollowMode mode)
{
  const int flags = (mode.read_too ? O_RDWR : O_WRONLY) | (mode.truncate ? O_TRUNC : 0) |
                    (mode.nonblocking ? O_NONBLOCK : 0) | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
  const int fd = ::open(path, flags, 0666);
  return {fd, fd < 0 && errno == ELOOP};
}

int duplicate_fd(int fd)
{
  return fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

std::FILE *open_stream_nonblocking(const char *path)
{
  const int fd = open_read_nonblocking(path);
  if (fd < 0) {
    return nullptr;
  }
  std::FILE *f = fdopen(fd, "r");
  if (f == nullptr) {
    ::close(fd);
  }
  return f;
}

Fd open_for_reading(const char *path)
{
  return Fd(open_read_nonblocking(path));
}

Fd open_for_reading_at(int dir, const char *path)
{
  return Fd(openat(dir, path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

Fd open_for_reading_nofollow_at(int dir, const char *name)
{
  return Fd(openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
}
