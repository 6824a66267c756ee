#include "sys/cores.h"

#include <sched.h>
#include <thread>

int usable_cores()
{
  int n = 0;
#ifdef CPU_COUNT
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
