#ifndef WENDREL_BESIDE_H
#define WENDREL_BESIDE_H

#include "apps/http/wendrel/sys/fd.h"

#include <optional>
#include <string>

namespace wendrel::output {

// A new file, created for writing, and its name.
struct BesideFile {
  sys::Fd fd;
  std::string name;
};

// Creates the file that is to replace path once renamed onto it, in path's
// directory: "<path>.<pid>.tmp", or the first of "<path>.<pid>.<n>.tmp"
// (n from 1 to 9) and "<dir>/wendrel.<pid>.tmp" that can be made where it
// cannot (a file that a run ended by SIGKILL left under the same process
// id, as the runs of a container have; a name too long for the file
// system). None when no name can be made.
std::optional<BesideFile> create_beside(const std::string &path);

} // namespace wendrel::output

#endif
