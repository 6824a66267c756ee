#ifndef WENDREL_REPLACE_TARGET_H
#define WENDREL_REPLACE_TARGET_H

#include "apps/http/wendrel/output/intermediate_files.h"

#include <string>

namespace wendrel::target_file {

// Makes targetfile whole and renames it into place, which leaves an earlier
// target untouched until the new one is whole: by appending fshdr.tmp to
// fsdata.tmp and renaming that, where the target lies on its file system,
// else by a copy of both beside the target. A target that is a symbolic
// link is replaced in the place it names, and the link stays. Only where
// the result is what a copy into it would make: the target absent, or a
// regular file of this user with one name, writable, in a directory that
// takes the rename, and not beside itself in the content tree content_dir
// (a file left there would be content to the next run). Returns false when
// it did not, with both intermediate
// files whole; then they are still to be joined by copying. On success both
// are gone and the lock is released. A failed copy ends the run as a
// failed write of the target would.
bool replace_target(output::IntermediateFiles &files, const std::string &targetfile, const std::string &content_dir);

} // namespace wendrel::target_file

#endif
