#ifndef WENDREL_FILE_READER_H
#define WENDREL_FILE_READER_H

#include "fd.h"

#include <cstddef>

struct stat;

// A content file of the current directory, read from start to end in pieces
// so that no file is held in memory whole.
class FileData {
public:
  // Ends the run when the file cannot be opened, is no regular file once
  // links are followed (a FIFO would block, a device read garbage), or holds
  // 2 GiB or more, which the generated sizes (signed 32-bit) cannot show.
  // found is what stat gave for filename before (null when it failed): a
  // file that was no regular file then is not opened at all.
  // can_be_compressed is the permission to compress; the tool has no
  // compression, so every file is stored exactly as read.
  FileData(const char *filename, int can_be_compressed, const struct stat *found);

  int size() const { return size_; }
  // Fills buf with the next len bytes; ends the run when the file ends first.
  void read(unsigned char *buf, std::size_t len);

private:
  Fd fd_;
  int size_ = 0;
};

#endif
