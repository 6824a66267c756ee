/*
 * Copies from one descriptor to another inside the kernel where the Linux fast paths are on, and
 * elsewhere returns false at once.
 */
#include "sys/copy.h"

#include "sys/posix/fast_paths.h"

#if WENDREL_LINUX_FAST_PATHS
#include <cerrno>
#include <unistd.h>

bool kernel_copy(int in, int out)
{
  for (;;) {
    // Null offsets move both files' own positions, so after a failure they stand just past what
    // was copied.
    const ssize_t n = copy_file_range(in, nullptr, out, nullptr, std::size_t{64} << 20, 0);
    if (n == 0) {
      return true;
    }
    if (n < 0 && errno != EINTR) {
      return false;
    }
  }
}

bool kernel_copy_from(int in, std::int64_t &from, int out)
{
  off_t at = static_cast<off_t>(from);
  for (;;) {
    const ssize_t n = copy_file_range(in, &at, out, nullptr, 1 << 26, 0);
    // Stored before the result is looked at, so that even on failure from is the first byte not
    // yet copied; the position of in itself does not move.
    from = at;
    if (n == 0) {
      return true;
    }
    if (n < 0 && errno != EINTR) {
      return false;
    }
  }
}
#else
// POSIX has no copy inside the kernel: the callers copy by blocks.

bool kernel_copy(int, int)
{
  return false;
}

bool kernel_copy_from(int, std::int64_t &, int)
{
  return false;
}
#endif
