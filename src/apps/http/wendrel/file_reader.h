#ifndef WENDREL_FILE_READER_H
#define WENDREL_FILE_READER_H

#include "fd.h"

#include <cstddef>
#include <memory>
#include <span>

// A content file of the current directory, read from start to end in pieces
// into the reader's own buffer, so that no file is held in memory whole.
class FileData {
public:
  // Files are read in pieces of this size, a multiple of the checksum chunk.
  static constexpr std::size_t kPiece = 1024 * 1024;

  // Ends the run when the file cannot be opened, is no regular file once
  // links are followed (a FIFO would block, a device read garbage), or holds
  // 2 GiB or more, which the generated sizes (signed 32-bit) cannot show.
  // can_be_compressed is the permission to compress; the tool has no
  // compression, so every file is stored exactly as read.
  FileData(const char *filename, int can_be_compressed);

  int size() const { return size_; }
  // The next piece of the file, valid until the next call; empty once the
  // whole file has been handed out. Ends the run when the file ends early.
  std::span<const unsigned char> next_piece();

private:
  Fd fd_;
  int size_ = 0;
  std::size_t done_ = 0;
  std::size_t capacity_ = 0;
  std::unique_ptr<unsigned char[]> buffer_;
};

#endif
