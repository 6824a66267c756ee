#include "apps/http/wendrel/sys/open_file.h"

#include "apps/http/wendrel/sys/windows/descriptor.h"
#include "apps/http/wendrel/sys/windows/file_info.h"
#include "apps/http/wendrel/sys/windows/open_path.h"

#include <io.h>

#include <utility>

namespace wendrel::sys {

namespace {

// Windows has no FIFOs to wait on and no controlling terminal, and a
// "\\?\" path opens no device by a reserved name.
Handle open_as(const char *path, DWORD access, DWORD disposition, DWORD flags = 0)
{
  return open_path(path, {access, disposition, flags});
}

bool empty_file(HANDLE h)
{
  // SetEndOfFile cuts at the file pointer, so the pointer moves to 0 first. The handle needs write
  // access.
  LARGE_INTEGER zero{};
  return SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) && SetEndOfFile(h);
}

} // namespace

// A directory opens too, as on POSIX systems, and reads nothing.
Fd open_read(const char *path)
{
  return adopt_handle(open_as(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS), true);
}

Fd open_read_nonblocking(const char *path)
{
  return open_read(path);
}

Fd open_read_nonblocking_at(int dir, const char *path)
{
  return adopt_handle(open_path_at(dir, path, {GENERIC_READ, OPEN_EXISTING, 0}), true);
}

Fd open_read_nofollow_at(int dir, const char *name)
{
  Handle h = open_path_at(dir, name, {GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT});
  if (h.ok() && names_link(h.get())) {
    return Fd();
  }
  return adopt_handle(std::move(h), true);
}

Fd create_truncated(const char *path)
{
  Handle h = open_as(path, GENERIC_WRITE, OPEN_ALWAYS);
  if (h.ok() && !empty_file(h.get())) {
    return Fd();
  }
  return adopt_handle(std::move(h), false);
}

Fd create_new(const char *path)
{
  return adopt_handle(open_as(path, GENERIC_WRITE, CREATE_NEW), false);
}

NofollowCreate create_nofollow(const char *path, NofollowMode mode)
{
  const DWORD access = GENERIC_WRITE | (mode.read_too ? GENERIC_READ : 0);
  Handle h = open_as(path, access, OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT);
  if (!h.ok()) {
    return {Fd(), false};
  }
  if (names_link(h.get())) {
    return {Fd(), true};
  }
  if (mode.truncate && !empty_file(h.get())) {
    return {Fd(), false};
  }
  return {adopt_handle(std::move(h), false), false};
}

Fd duplicate_fd(int fd)
{
  return Fd(_dup(fd));
}

} // namespace wendrel::sys
