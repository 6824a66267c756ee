#include "apps/http/wendrel/sys/file_time.h"

#include "apps/http/wendrel/sys/windows/descriptor.h"
#include "apps/http/wendrel/sys/windows/open_path.h"

namespace wendrel::sys {

namespace {

std::int64_t steps_of(const FILETIME &ft)
{
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

FILETIME filetime_of(std::int64_t steps)
{
  const auto bits = static_cast<std::uint64_t>(steps);
  return {static_cast<DWORD>(bits & 0xFFFFFFFFu), static_cast<DWORD>(bits >> 32)};
}

} // namespace

std::optional<ClockTime> stamp_now(int fd)
{
  const HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  // The system time as NTFS takes it for a write: updated once per clock tick.
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  FILETIME held;
  if (!SetFileTime(h, nullptr, nullptr, &now) || !GetFileTime(h, nullptr, nullptr, &held)) {
    return std::nullopt;
  }
  return ClockTime{steps_of(held)};
}

bool set_modified_time(const std::string &path, ClockTime time)
{
  const Handle h = open_path(path, {FILE_WRITE_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS});
  if (!h.ok()) {
    return false;
  }
  const FILETIME ft = filetime_of(time.steps);
  return SetFileTime(h.get(), nullptr, nullptr, &ft) != 0;
}

} // namespace wendrel::sys
