#include "sys/open_file.h"

#include "sys/windows/native.h"

#include <io.h>

namespace {

// Windows has no FIFOs to wait on and no controlling terminal, and a
// "\\?\" path opens no device by a reserved name.
HANDLE open_as(const char *path, DWORD access, DWORD disposition, DWORD flags = 0)
{
  return open_path(path, {access, disposition, flags});
}

bool empty_file(HANDLE h)
{
  LARGE_INTEGER zero{};
  return SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) && SetEndOfFile(h);
}

// A symbolic link or junction opened as itself.
bool names_link(HANDLE h)
{
  FILE_ATTRIBUTE_TAG_INFO tag{};
  return GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag) &&
         (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(tag.ReparseTag);
}

int read_descriptor(HANDLE h)
{
  return adopt_handle(h, true);
}

} // namespace

// A directory opens too, as on POSIX systems, and reads nothing.
int open_read(const char *path)
{
  return read_descriptor(open_as(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
}

int open_read_nonblocking(const char *path)
{
  return open_read(path);
}

int create_truncated(const char *path)
{
  const HANDLE h = open_as(path, GENERIC_WRITE, OPEN_ALWAYS);
  if (h != INVALID_HANDLE_VALUE && !empty_file(h)) {
    CloseHandle(h);
    return -1;
  }
  return adopt_handle(h, false);
}

int create_new(const char *path)
{
  return adopt_handle(open_as(path, GENERIC_WRITE, CREATE_NEW), false);
}

NoFollowOpen open_no_follow(const char *path, NoFollowMode mode)
{
  const DWORD access = GENERIC_WRITE | (mode.read_too ? GENERIC_READ : 0);
  const HANDLE h = open_as(path, access, OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT);
  if (h == INVALID_HANDLE_VALUE) {
    return {-1, false};
  }
  if (names_link(h)) {
    CloseHandle(h);
    return {-1, true};
  }
  if (mode.truncate && !empty_file(h)) {
    CloseHandle(h);
    return {-1, false};
  }
  return {adopt_handle(h, false), false};
}

int duplicate_fd(int fd)
{
  return _dup(fd);
}

std::FILE *open_stream_nonblocking(const char *path)
{
  const int fd = open_read(path);
  if (fd < 0) {
    return nullptr;
  }
  std::FILE *f = _fdopen(fd, "rb");
  if (f == nullptr) {
    _close(fd);
  }
  return f;
}

Fd open_for_reading(const char *path)
{
  return Fd(open_read(path));
}

Fd open_for_reading_at(int dir, const char *path)
{
  return Fd(read_descriptor(open_path_at(dir, path, {GENERIC_READ, OPEN_EXISTING, 0})));
}

Fd open_for_reading_nofollow_at(int dir, const char *name)
{
  const HANDLE h = open_path_at(dir, name, {GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT});
  if (h != INVALID_HANDLE_VALUE && names_link(h)) {
    CloseHandle(h);
    return Fd();
  }
  return Fd(read_descriptor(h));
}
