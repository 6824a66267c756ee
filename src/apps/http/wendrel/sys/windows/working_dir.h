#ifndef WENDREL_WINDOWS_WORKING_DIR_H
#define WENDREL_WINDOWS_WORKING_DIR_H

// The working directory, the one the process started in, in the port's own
// form, so that no length limit of Windows applies.

#include "apps/http/wendrel/sys/windows/handle.h"
#include "apps/http/wendrel/sys/windows/open_path.h"

#include <string>
#include <string_view>

namespace wendrel::sys {

// Its "\\?\" path, for paths with "." or ".." parts and for showing.
std::wstring working_dir();
// Opens name (as open_relative takes it) from the working directory's handle.
Handle open_from_working_dir(std::wstring_view name, const OpenHow &how);

} // namespace wendrel::sys

#endif
