#ifndef WENDREL_JOIN_H
#define WENDREL_JOIN_H

#include "apps/http/wendrel/output/intermediate_files.h"

#include <string>

namespace wendrel::target_file {

// Creates targetfile as the bytes of file1 followed by those of file2.
// After any failure once the target
// was created, a regular target file is removed so that no truncated output
// stays behind. Ends the run on failure.
void concat_files(const char *file1, const char *file2, const std::string &targetfile);

// Makes targetfile from the intermediate files: by a rename where
// replace_target can, else by copying both, which deletes them afterwards.
// Refuses a target that is one of them. Ends the run on failure.
// content_dir: the content tree, as the start directory reaches it.
void make_target(output::IntermediateFiles &files, const std::string &targetfile, const std::string &content_dir);

} // namespace wendrel::target_file

#endif
