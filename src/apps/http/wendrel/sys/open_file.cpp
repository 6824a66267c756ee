/*
 * Opens files for reading and hands the descriptor, or -1 on failure, to an Fd; O_NONBLOCK keeps a
 * FIFO without a writer from blocking the open.
 */
#include "sys/open_file.h"

#include <fcntl.h>

Fd open_for_reading(const char *path)
{
  return Fd(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

Fd open_for_reading_at(int dir, const char *path)
{
  return Fd(openat(dir, path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

Fd open_for_reading_nofollow(const char *name)
{
  return Fd(openat(AT_FDCWD, name, O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
}
