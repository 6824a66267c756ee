#ifndef WENDREL_WINDOWS_NATIVE_H
#define WENDREL_WINDOWS_NATIVE_H

// What every file of the Windows port shares: UTF-8 to and from UTF-16,
// the run's working directory, paths in the form the wide APIs take, and
// the handle behind a C runtime descriptor.

#include "sys/windows/win32.h"

#include "sys/fd.h"
#include "sys/file_id.h"
#include "sys/windows/handle.h"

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
// openat does: the walk stays in the directory it entered, moved or not.
Handle open_path(std::string_view path, const OpenHow &how);
// The same, a relative path taken from the directory open as dir.
Handle open_path_at(int dir, std::string_view path, const OpenHow &how);
// Opens name ("\" between parts, "" for root itself) from the directory root.
Handle open_relative(HANDLE root, std::wstring_view name, const OpenHow &how);
// For attributes only: identity, kind, size and times, of a link itself
// unless follow.
constexpr OpenHow status_only(bool follow)
{
  return {FILE_READ_ATTRIBUTES, OPEN_EXISTING,
          static_cast<DWORD>(FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT))};
}
Handle open_for_status(std::string_view path, bool follow);

// The working directory: its "\\?\" path, for paths with "." or ".." parts
// and for showing, and its handle, which set_working_dir takes over.
std::wstring working_dir();
void set_working_dir(std::wstring path, Handle dir);

// The final path of the open handle h, links resolved, in the "\\?\" form;
// fallback where Windows cannot tell (wine, past 260 characters) or tells
// of another file.
std::wstring final_path(HANDLE h, const std::wstring &fallback);

// The path a directory descriptor was opened by, kept until it is closed:
// where paths with "." or ".." parts start from it, and the working
// directory's path once it is entered.
void remember_path(int fd, const std::wstring &path);
std::wstring remembered_path(int fd);
// Closes fd and forgets its path.
int close_descriptor(int fd);
// A "\\?\" form as users write it: "C:/dir" or "//server/share/dir".
std::string user_form(std::wstring_view path);

// The identity of the file open as h: the 128-bit file id where the file
// system has one (ReFS, whose 64-bit index may repeat), else the index.
std::optional<FileId> file_id_of(HANDLE h);

// The attributes and reparse tag of the file open as h; none when they
// cannot be read.
std::optional<FILE_ATTRIBUTE_TAG_INFO> attribute_tag(HANDLE h);
// A symbolic link or a junction: what POSIX systems call a link. Other
// reparse points (cloud and deduplicated files) stand as the file they hold.
bool is_link(DWORD attributes, DWORD reparse_tag);
// Whether h is open on such a link itself; false when that cannot be told.
bool names_link(HANDLE h);

// The handle behind descriptor fd, or INVALID_HANDLE_VALUE.
HANDLE handle_of(int fd);
// A descriptor owning h (closed on failure); none when h holds none.
Fd adopt_handle(Handle h, bool read_only);

// The sharing every handle of the port allows, so that a file open here can
// still be renamed or deleted, as on POSIX systems.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What a directory descriptor is opened with: enough to open names from it
// and to enter it, not to list it, as O_PATH.
inline constexpr OpenHow kDirectoryHandle = {FILE_TRAVERSE | FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                                             FILE_FLAG_BACKUP_SEMANTICS};

#endif
