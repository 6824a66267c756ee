/*
 * Breaks seconds down into UTC fields; fails when the year does not fit in tm.
 */
#include "apps/http/wendrel/sys/utc_time.h"

namespace wendrel::sys {

std::optional<std::tm> utc_time(long long seconds)
{
  const auto t = static_cast<std::time_t>(seconds);
  std::tm tm;
  if (gmtime_r(&t, &tm) == nullptr) {
    return std::nullopt;
  }
  return tm;
}

} // namespace wendrel::sys
