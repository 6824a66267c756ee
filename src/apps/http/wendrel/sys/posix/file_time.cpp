/*
 * Stamps an open file with the current time, or sets a named file's modification time. Both count
 * time in nanoseconds from 1970 in one signed number.
 */
#include "apps/http/wendrel/sys/file_time.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace wendrel::sys {

namespace {

constexpr std::int64_t kNanoseconds = 1000000000;

// macOS names the time field st_mtimespec.
#ifdef __APPLE__
const struct timespec &modified(const struct stat &st)
{
  return st.st_mtimespec;
}
#else
const struct timespec &modified(const struct stat &st)
{
  return st.st_mtim;
}
#endif

} // namespace

std::optional<ClockTime> stamp_now(int fd)
{
  struct stat st {};
  // A null pointer sets both file times to now; reading them back gives the time as the file
  // system stored it, perhaps rounded.
  if (futimens(fd, nullptr) != 0 || fstat(fd, &st) != 0) {
    return std::nullopt;
  }
  const struct timespec &t = modified(st);
  return ClockTime{static_cast<std::int64_t>(t.tv_sec) * kNanoseconds + t.tv_nsec};
}

bool set_modified_time(const std::string &path, ClockTime time)
{
  // Floor division: a time before 1970 keeps its nanoseconds positive.
  std::int64_t sec = time.steps / kNanoseconds;
  // For steps = -1 this gives sec 0 and nsec -1, corrected below to sec -1 and nsec 999999999.
  std::int64_t nsec = time.steps % kNanoseconds;
  if (nsec < 0) {
    nsec += kNanoseconds;
    --sec;
  }
  struct timespec times[2] = {};
  // Leaves the access time as it is.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(sec);
  times[1].tv_nsec = static_cast<long>(nsec);
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

} // namespace wendrel::sys
