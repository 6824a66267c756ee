#ifndef WENDREL_REPLACE_TARGET_H
#define WENDREL_REPLACE_TARGET_H

#include "output/intermediate_files.h"

#include <string>

// Makes targetfile by appending fshdr.tmp to fsdata.tmp and renaming that
// onto it, which writes the output once and leaves an earlier target
// untouched until the new one is whole. Only where the result is what a
// copy would make: the target absent, or a regular file of this user with
// one link, writable, on the file system of fsdata.tmp. Returns false when
// it did not, with both intermediate files whole; then they are still to be
// joined by copying. On success both are gone and the lock is released.
// A failed append ends the run as a failed write of the target would.
bool replace_target(IntermediateFiles &files, const std::string &targetfile);

#endif
