#ifndef WENDREL_FILE_READER_H
#define WENDREL_FILE_READER_H

#include <cstddef>
#include <memory>

// Reads the whole file filename of the current directory. Ends the run when
// it cannot be opened, is no regular file once links are followed, or holds
// 2 GiB or more, which the generated sizes (signed 32-bit) cannot show.
// can_be_compressed is the permission to compress, which is never used.
std::unique_ptr<unsigned char[]> get_file_data(const char *filename, int *file_size, int can_be_compressed);

#endif
