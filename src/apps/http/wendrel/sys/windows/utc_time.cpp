#include "apps/http/wendrel/sys/utc_time.h"

#include <cerrno>
#include <climits>

namespace wendrel::sys {

namespace {

// Days since 1970-01-01 as a civil date (proleptic Gregorian), exact for
// every count a file time can hold; gmtime_s refuses times before 1970.
void civil_from_days(long long z, long long &y, unsigned &m, unsigned &d)
{
  // Counts from 0000-03-01, so a leap day ends its year; day 0 gives era 4, yoe 369, doy 306,
  // hence 1 January 1970.
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<long long>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

bool is_leap(long long y)
{
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

} // namespace

std::optional<std::tm> utc_time(long long seconds)
{
  long long days = seconds / 86400;
  long long rest = seconds % 86400;
  // Division truncates toward zero: -1 must become day -1, second 86399, not day 0.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  long long y = 0;
  unsigned m = 0;
  unsigned d = 0;
  civil_from_days(days, y, m, d);
  if (y - 1900 > INT_MAX || y - 1900 < INT_MIN) {
    errno = EOVERFLOW;
    return std::nullopt;
  }
  static constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  std::tm tm{};
  tm.tm_sec = static_cast<int>(rest % 60);
  tm.tm_min = static_cast<int>(rest / 60 % 60);
  tm.tm_hour = static_cast<int>(rest / 3600);
  tm.tm_mday = static_cast<int>(d);
  tm.tm_mon = static_cast<int>(m) - 1;
  tm.tm_year = static_cast<int>(y - 1900);
  // Adding 11 keeps the sum positive for negative days: day -1 gives 10 % 7 = 3, Wednesday.
  tm.tm_wday = static_cast<int>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
  tm.tm_yday = kDaysBefore[m - 1] + static_cast<int>(d) - 1 + (m > 2 && is_leap(y) ? 1 : 0);
  return tm;
}

} // namespace wendrel::sys
