#ifndef WENDREL_WINDOWS_OPEN_PATH_H
#define WENDREL_WINDOWS_OPEN_PATH_H

// Opening a file by its path as a Handle: from the working directory's or an
// open directory's handle where the path allows, else by its "\\?\" form.

#include "apps/http/wendrel/sys/windows/handle.h"
#include "apps/http/wendrel/sys/windows/win32.h"

#include <optional>
#include <string>
#include <string_view>

namespace wendrel::sys {

// How a file is opened: CreateFileW's access, disposition (OPEN_EXISTING,
// OPEN_ALWAYS, CREATE_NEW) and flags (FILE_FLAG_BACKUP_SEMANTICS for a
// directory too, FILE_FLAG_OPEN_REPARSE_POINT for a link itself).
struct OpenHow {
  DWORD access;
  DWORD disposition;
  DWORD flags;
};

// The sharing every handle of the port allows, so that a file open here can
// still be renamed or deleted, as on POSIX systems.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What a directory descriptor is opened with: enough to open names from it,
// not to list it, as O_PATH.
inline constexpr OpenHow kDirectoryHandle = {FILE_TRAVERSE | FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                                             FILE_FLAG_BACKUP_SEMANTICS};

// Opens path as CreateFileW would. A relative path without "." or ".."
// parts (and "." itself) is opened from the working directory's handle, as
// openat does.
Handle open_path(std::string_view path, const OpenHow &how);
// The same, a relative path taken from the directory open as dir.
Handle open_path_at(int dir, std::string_view path, const OpenHow &how);
// Opens name ("\" between parts, "" for root itself) from the directory root.
Handle open_relative(HANDLE root, std::wstring_view name, const OpenHow &how);
// Opens the "\\?\" path as CreateFileW does; none, and ERROR_INVALID_NAME
// set, when there is no path.
Handle open_native(const std::optional<std::wstring> &path, const OpenHow &how);
// For attributes only: identity, kind, size and times, of a link itself
// unless follow.
constexpr OpenHow status_only(bool follow)
{
  return {FILE_READ_ATTRIBUTES, OPEN_EXISTING,
          static_cast<DWORD>(FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT))};
}
Handle open_for_status(std::string_view path, bool follow);

} // namespace wendrel::sys

#endif
