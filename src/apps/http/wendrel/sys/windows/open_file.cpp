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
Fd open_read(const char *path)
{
  return Fd(read_descriptor(open_as(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS)));
}

Fd open_read_nonblocking(const char *path)
{
  return open_read(path);
}

Fd open_read_nonblocking_at(int dir, const char *path)
{
  return Fd(read_descriptor(open_path_at(dir, path, {GENERIC_READ, OPEN_EXISTING, 0})));
}

Fd open_read_nofollow(const char *name)
{
  const HANDLE h = open_as(name, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
  if (h != INVALID_HANDLE_VALUE && names_link(h)) {
    CloseHandle(h);
    return Fd();
  }
  return Fd(read_descriptor(h));
}

Fd create_truncated(const char *path)
{
  const HANDLE h = open_as(path, GENERIC_WRITE, OPEN_ALWAYS);
  if (h != INVALID_HANDLE_VALUE && !empty_file(h)) {
    CloseHandle(h);
    return Fd();
  }
  return Fd(adopt_handle(h, false));
}

Fd create_new(const char *path)
{
  return Fd(adopt_handle(open_as(path, GENERIC_WRITE, CREATE_NEW), false));
}

NofollowCreate create_nofollow(const char *path, NofollowMode mode)
{
  const DWORD access = GENERIC_WRITE | (mode.read_too ? GENERIC_READ : 0);
  const HANDLE h = open_as(path, access, OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT);
  if (h == INVALID_HANDLE_VALUE) {
    return {Fd(), false};
  }
  if (names_link(h)) {
    CloseHandle(h);
    return {Fd(), true};
  }
  if (mode.truncate && !empty_file(h)) {
    CloseHandle(h);
    return {Fd(), false};
  }
  return {Fd(adopt_handle(h, false)), false};
}

Fd duplicate_fd(int fd)
{
  return Fd(_dup(fd));
}
