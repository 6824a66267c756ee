#ifndef WENDREL_WINDOWS_WORKING_DIR_H
#define WENDREL_WINDOWS_WORKING_DIR_H

// The working directory, the one the process started in, in the port's own
// form, so that no length limit of Windows applies, and paths taken from it.

#include <optional>
#include <string>
#include <string_view>

namespace wendrel::sys {

// Its "\\?\" path, for paths with "." or ".." parts and for showing.
std::wstring working_dir();
// path as native_from makes it, a relative path taken from the working
// directory's path.
std::optional<std::wstring> native_path(std::string_view path);

} // namespace wendrel::sys

#endif
