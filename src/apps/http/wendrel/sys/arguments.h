#ifndef WENDREL_ARGUMENTS_H
#define WENDREL_ARGUMENTS_H

#include <optional>
#include <string>
#include <vector>

namespace wendrel::sys {

// A port provides the program's arguments as UTF-8: argv as it stands on
// POSIX systems, the wide command line converted on Windows, where argv is
// in a code page that cannot hold every name.

// None when an argument cannot be written as UTF-8.
std::optional<std::vector<std::string>> utf8_arguments(int argc, char **argv);

} // namespace wendrel::sys

#endif
