/*
 * Counts the processors in the affinity mask on Linux; elsewhere, or when that fails, takes the
 * hardware count, which may be 0 when unknown.
 */
#include "sys/cores.h"

#include "sys/posix/fast_paths.h"

#include <thread>
#if WENDREL_LINUX_FAST_PATHS
#include <sched.h>
#endif

int usable_cores()
{
  int n = 0;
#if WENDREL_LINUX_FAST_PATHS
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    n = CPU_COUNT(&set);
  }
#endif
  if (n <= 0) {
    n = static_cast<int>(std::thread::hardware_concurrency());
  }
  return n;
}
