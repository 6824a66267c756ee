/*
 * Counts the cores in the calling thread's affinity mask, or gives 0 without the Linux fast paths
 * or when the call fails.
 */
#include "apps/http/wendrel/sys/cores.h"

#include "apps/http/wendrel/sys/fast_paths.h"

#if WENDREL_LINUX_FAST_PATHS
#include <sched.h>
#endif

namespace wendrel::sys {

int affinity_cores()
{
#if WENDREL_LINUX_FAST_PATHS
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    return CPU_COUNT(&set);
  }
#endif
  return 0;
}

} // namespace wendrel::sys
