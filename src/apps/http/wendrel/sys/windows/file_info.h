#ifndef WENDREL_WINDOWS_FILE_INFO_H
#define WENDREL_WINDOWS_FILE_INFO_H

// What the handle of an open file tells of it: its identity, and whether it
// is a link.

#include "apps/http/wendrel/sys/file_id.h"
#include "apps/http/wendrel/sys/windows/win32.h"

#include <optional>

namespace wendrel::sys {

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

} // namespace wendrel::sys

#endif
