// Linux's copy inside the kernel; elsewhere sys/copy.cpp reports none.
#include "apps/http/wendrel/sys/copy.h"

#include "apps/http/wendrel/sys/fast_paths.h"

#if WENDREL_LINUX_FAST_PATHS
#include <unistd.h>

#include <cerrno>

namespace wendrel::sys {

namespace {

// From *at (moved on), or from in's offset when at is null.
bool copy_range(int in, off_t *at, int out)
{
  for (;;) {
    const ssize_t n = copy_file_range(in, at, out, nullptr, std::size_t{64} << 20, 0);
    if (n == 0) {
      return true;
    }
    if (n < 0 && errno != EINTR) {
      return false;
    }
  }
}

} // namespace

bool kernel_copy(int in, int out)
{
  return copy_range(in, nullptr, out);
}

bool kernel_copy_from(int in, std::int64_t &from, int out)
{
  off_t at = static_cast<off_t>(from);
  const bool done = copy_range(in, &at, out);
  from = at;
  return done;
}

} // namespace wendrel::sys
#endif
