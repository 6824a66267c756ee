#ifndef WENDREL_FILE_TIME_H
#define WENDREL_FILE_TIME_H

#include <cstdint>
#include <optional>
#include <string>

namespace wendrel::sys {

// A file's modification time in the port's own steps (nanoseconds since the
// epoch on POSIX systems, 100 ns since 1601 on Windows); one step less is the
// nearest earlier time a file can hold.
struct ClockTime {
  std::int64_t steps;
};

// A port sets the modification time of the open file fd to the file
// system's clock now (the time a write would give it) and returns it as the
// file system holds it; none when it cannot.
std::optional<ClockTime> stamp_now(int fd);

// A port sets the modification time of the file that path names (links
// followed) and leaves its access time; false when it cannot.
bool set_modified_time(const std::string &path, ClockTime time);

} // namespace wendrel::sys

#endif
