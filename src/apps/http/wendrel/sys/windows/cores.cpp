/*
 * Counts the bits of the process's affinity mask, so 0x0F gives 4; without a usable mask takes the
 * hardware count, which may be 0.
 */
#include "sys/cores.h"

#include "sys/windows/native.h"

#include <bit>
#include <thread>

int usable_cores()
{
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  int n = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
    n = std::popcount(static_cast<std::uint64_t>(process));
  }
  if (n <= 0) {
    n = static_cast<int>(std::thread::hardware_concurrency());
  }
  return n;
}
