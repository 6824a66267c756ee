#ifndef WENDREL_WINDOWS_NATIVE_H
#define WENDREL_WINDOWS_NATIVE_H

// What every file of the Windows port shares: UTF-8 to and from UTF-16,
// the run's working directory, paths in the form the wide APIs take, and
// the handle behind a C runtime descriptor.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "sys/file_id.h"

#include <optional>
#include <string>
#include <string_view>

// None when text is no valid UTF-8 (or UTF-16): no name is ever guessed
// through a code page.
std::optional<std::wstring> to_wide(std::string_view text);
std::optional<std::string> to_utf8(std::wstring_view text);

// path as the wide APIs take it: absolute, "\\?\" before it so that no
// length limit or reserved device name applies, "\" between parts, "." and
// ".." resolved; a relative path is taken from the working directory's path.
// None when path is no valid UTF-8.
std::optional<std::wstring> native_path(std::string_view path);

// How a file is opened: CreateFileW's access, disposition (OPEN_EXISTING,
// OPEN_ALWAYS, CREATE_NEW) and flags (FILE_FLAG_BACKUP_SEMANTICS for a
// directory too, FILE_FLAG_OPEN_REPARSE_POINT for a link itself).
struct OpenHow {
  DWORD access;
  DWORD disposition;
  DWORD flags;
};

// Opens path as CreateFileW would. A relative path without "." or ".."
// parts (and "." itself) is opened from the working directory's handle, as
// openat does.
HANDLE open_path(std::string_view path, const OpenHow &how);
// The same, a relative path taken from the directory open as dir.
HANDLE open_path_at(int dir, std::string_view path, const OpenHow &how);
// Opens name ("\" between parts, "" for root itself) from the directory root.
HANDLE open_relative(HANDLE root, std::wstring_view name, const OpenHow &how);
// For attributes only: identity, kind, size and times, of a link itself
// unless follow.
constexpr OpenHow status_only(bool follow)
{
  return {FILE_READ_ATTRIBUTES, OPEN_EXISTING,
          static_cast<DWORD>(FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT))};
}
HANDLE open_for_status(std::string_view path, bool follow);

// The working directory, the one the process started in: its "\\?\" path,
// for paths with "." or ".." parts and for showing.
std::wstring working_dir();

// The final path of the open handle h, links resolved, in the "\\?\" form;
// fallback where Windows cannot tell (wine, past 260 characters) or tells
// of another file.
std::wstring final_path(HANDLE h, const std::wstring &fallback);

// The path a directory descriptor was opened by, kept until it is closed:
// where paths with "." or ".." parts start from it.
void remember_path(int fd, const std::wstring &path);
std::wstring remembered_path(int fd);
// Closes fd and forgets its path.
int close_descriptor(int fd);
// A "\\?\" form as users write it: "C:/dir" or "//server/share/dir".
std::string user_form(std::wstring_view path);

// The identity of the file open as h: the 128-bit file id where the file
// system has one (ReFS, whose 64-bit index may repeat), else the index.
std::optional<FileId> file_id_of(HANDLE h);

// The handle behind descriptor fd, or INVALID_HANDLE_VALUE.
HANDLE handle_of(int fd);
// A descriptor owning h (closed when h is invalid or on failure), or -1.
int adopt_handle(HANDLE h, bool read_only);

// The sharing every handle of the port allows, so that a file open here can
// still be renamed or deleted, as on POSIX systems.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What a directory descriptor is opened with: enough to open names from it
// and to enter it, not to list it, as O_PATH.
inline constexpr OpenHow kDirectoryHandle = {FILE_TRAVERSE | FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                                             FILE_FLAG_BACKUP_SEMANTICS};

#endif
