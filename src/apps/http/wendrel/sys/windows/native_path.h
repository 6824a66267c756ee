#ifndef WENDREL_WINDOWS_NATIVE_PATH_H
#define WENDREL_WINDOWS_NATIVE_PATH_H

// Paths in the forms the wide APIs take ("\\?\" before an absolute path,
// an NT name from a directory's handle) and as users write them.

#include "apps/http/wendrel/sys/windows/win32.h"

#include <optional>
#include <string>
#include <string_view>

namespace wendrel::sys {

// path as the wide APIs take it: absolute, "\\?\" before it so that no
// length limit or reserved device name applies, "\" between parts, "." and
// ".." resolved; a relative path taken from base, a "\\?\" path. None when
// path is no valid UTF-8, or is relative and base is empty.
std::optional<std::wstring> native_from(const std::wstring &base, std::string_view path);
// The NT form of a relative path without "." or ".." parts, "" for "."
// itself; none for any other path.
std::optional<std::wstring> plain_relative(std::string_view path);
// A full path of Windows' own forms ("C:\x", "\\server\share\x") as a "\\?\" path.
std::wstring long_form(std::wstring_view full);

// The final path of the open handle h, links resolved, in the "\\?\" form;
// fallback where Windows cannot tell (wine, past 260 characters) or tells
// of another file.
std::wstring final_path(HANDLE h, const std::wstring &fallback);
// A "\\?\" form as users write it: "C:/dir" or "//server/share/dir".
std::string user_form(std::wstring_view path);

} // namespace wendrel::sys

#endif
