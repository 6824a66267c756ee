#ifndef WENDREL_WINDOWS_DESCRIPTOR_H
#define WENDREL_WINDOWS_DESCRIPTOR_H

// The C runtime's descriptors over the port's handles, and the path each
// directory descriptor was opened by.

#include "apps/http/wendrel/sys/fd.h"
#include "apps/http/wendrel/sys/windows/handle.h"

#include <string>

namespace wendrel::sys {

// The handle behind descriptor fd, or INVALID_HANDLE_VALUE.
HANDLE handle_of(int fd);
// A descriptor owning h (closed on failure); none when h holds none.
Fd adopt_handle(Handle h, bool read_only);

// The path a directory descriptor was opened by, kept until it is closed:
// where paths with "." or ".." parts start from it.
void remember_path(int fd, const std::wstring &path);
std::wstring remembered_path(int fd);
// Closes fd and forgets its path.
int close_descriptor(int fd);

} // namespace wendrel::sys

#endif
