#ifndef WENDREL_FILE_COPY_H
#define WENDREL_FILE_COPY_H

#include <string>

namespace wendrel::target_file {

// Appends every byte of the file filename_in to the open file fout, named
// fout_name in messages. Ends the run on any failure.
void copy_file(const char *filename_in, int fout, const std::string &fout_name);

// Copies the open file in from its offset to its end onto fout by blocks;
// a failure ends the run with the read's or the write's message.
void block_copy(const char *filename_in, int in, int fout, const std::string &fout_name);

} // namespace wendrel::target_file

#endif
