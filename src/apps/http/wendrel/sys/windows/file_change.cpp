/*
 * Changes an open file's size, position and permissions through the C runtime or its handle.
 * Windows has no POSIX group, so setting one succeeds without doing anything.
 */
#include "apps/http/wendrel/sys/file_change.h"

#include "apps/http/wendrel/sys/windows/descriptor.h"

#include <io.h>

namespace wendrel::sys {

bool truncate_fd(int fd, std::int64_t size)
{
  return _chsize_s(fd, size) == 0;
}

std::int64_t seek_end(int fd)
{
  return _lseeki64(fd, 0, SEEK_END);
}

bool seek_to(int fd, std::int64_t offset)
{
  return _lseeki64(fd, offset, SEEK_SET) == offset;
}

bool set_fd_group(int, std::uint32_t)
{
  return true;
}

// Only the write bits carry over, as the read-only attribute.
bool set_fd_perms(int fd, unsigned perms)
{
  const HANDLE h = handle_of(fd);
  FILE_BASIC_INFO basic{};
  // The set call below takes the whole structure, times included, so the present values are read
  // first.
  if (!GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic)) {
    return false;
  }
  const DWORD before = basic.FileAttributes;
  // 0444 has no write bit and makes the file read-only; 0644 has one and clears the attribute.
  if ((perms & 0222) == 0) {
    basic.FileAttributes |= FILE_ATTRIBUTE_READONLY;
  } else {
    basic.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  }
  if (basic.FileAttributes == before) {
    return true;
  }
  return SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof basic) != 0;
}

} // namespace wendrel::sys
