#include "apps/http/wendrel/sys/copy.h"

#include "apps/http/wendrel/sys/fast_paths.h"

namespace wendrel::sys {

#if !WENDREL_LINUX_FAST_PATHS
// Neither POSIX nor Windows copies a range between two open files inside
// the kernel: the callers copy by blocks.

bool kernel_copy(int, int)
{
  return false;
}

bool kernel_copy_from(int, std::int64_t &, int)
{
  return false;
}
#endif

} // namespace wendrel::sys
