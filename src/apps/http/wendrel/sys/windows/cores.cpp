/*
 * Counts the processors this process may run on as set bits in its affinity mask: 1011 in binary
 * gives 3.
 */
#include "apps/http/wendrel/sys/cores.h"

#include "apps/http/wendrel/sys/windows/win32.h"

#include <bit>
#include <cstdint>

namespace wendrel::sys {

int affinity_cores()
{
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
    return 0;
  }
  return std::popcount(static_cast<std::uint64_t>(process));
}

} // namespace wendrel::sys
