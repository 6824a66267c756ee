/*
 * Takes the affinity mask's count when positive, else the standard library's, which may be 0.
 */
#include "apps/http/wendrel/sys/cores.h"

#include <thread>

namespace wendrel::sys {

int usable_cores()
{
  const int n = affinity_cores();
  return n > 0 ? n : static_cast<int>(std::thread::hardware_concurrency());
}

} // namespace wendrel::sys
