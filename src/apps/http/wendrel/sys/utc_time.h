#ifndef WENDREL_UTC_TIME_H
#define WENDREL_UTC_TIME_H

#include <ctime>
#include <optional>

namespace wendrel::sys {

// A port provides the broken-down UTC time of a count of seconds since the
// epoch without a shared buffer (gmtime_r on POSIX systems; on Windows, whose
// gmtime_s refuses times before 1970, by the calendar's own arithmetic), and
// sets errno when it fails.

std::optional<std::tm> utc_time(long long seconds);

} // namespace wendrel::sys

#endif
