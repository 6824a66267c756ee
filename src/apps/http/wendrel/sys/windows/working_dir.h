#ifndef WENDREL_WINDOWS_WORKING_DIR_H
#define WENDREL_WINDOWS_WORKING_DIR_H

// The port's own working directory: the process's stays where it started,
// so that no length limit of Windows applies.

#include "sys/windows/handle.h"
#include "sys/windows/open_path.h"

#include <string>
#include <string_view>

// The working directory: its "\\?\" path, for paths with "." or ".." parts
// and for showing, and its handle, which set_working_dir takes over.
std::wstring working_dir();
void set_working_dir(std::wstring path, Handle dir);
// Opens name (as open_relative takes it) from the working directory's handle.
Handle open_from_working_dir(std::wstring_view name, const OpenHow &how);

#endif
