#ifndef WENDREL_JOIN_H
#define WENDREL_JOIN_H

#include "output/intermediate_files.h"

#include <string>

// Appends every byte of the file filename_in to the open file fout, named
// fout_name in messages. Ends the run on any failure.
void copy_file(const char *filename_in, int fout, const std::string &fout_name);

// Copies the open file in from its offset to its end onto fout by blocks;
// a failure ends the run with the read's or the write's message.
void block_copy(const char *filename_in, int in, int fout, const std::string &fout_name);

// Creates targetfile as the bytes of file1 followed by those of file2.
// After any failure once the target
// was created, a regular target file is removed so that no truncated output
// stays behind. Ends the run on failure.
void concat_files(const char *file1, const char *file2, const std::string &targetfile);

// Puts the finished target, whole under the name written, in its place:
// renames it there, or leaves it where it was written in place (written
// equal to place). Every target made passes here once; false when the
// rename fails.
bool put_in_place(const std::string &written, const std::string &place);

// Makes targetfile from the intermediate files: by a rename where
// replace_target can, else by copying both, which deletes them afterwards.
// Refuses a target that is one of them. Ends the run on failure.
// content_dir: the content tree, as the start directory reaches it.
void make_target(IntermediateFiles &files, const std::string &targetfile, const std::string &content_dir);

#endif
