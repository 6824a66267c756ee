#include "sys/copy.h"

// Windows copies no range between two open files in the kernel; the
// callers copy by blocks.

bool kernel_copy(int, int)
{
  return false;
}

bool kernel_copy_from(int, std::int64_t &, int)
{
  return false;
}
