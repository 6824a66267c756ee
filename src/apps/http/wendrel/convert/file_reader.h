#ifndef WENDREL_FILE_READER_H
#define WENDREL_FILE_READER_H

#include "apps/http/wendrel/convert/deflate.h"
#include "apps/http/wendrel/convert/deflate_prefetch.h"

#include "apps/http/wendrel/sys/file_status.h"
#include "apps/http/wendrel/sys/tree_fs.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace wendrel::convert {

// A content file as the walk found it, before it is converted.
struct FoundFile {
  // Open already when the walk could open it as a regular file.
  sys::TreeHandle file;
  // What the open fd, or else the name (links followed), told of the file;
  // none when that failed.
  std::optional<sys::FileStatus> info;
  // The tree it was found in, and the open directory there (borrowed;
  // none for a path that names the file wherever the run stands), which its
  // name is opened from.
  sys::TreeFs *fs = &sys::system_tree();
  const sys::TreeHandle *dir = nullptr;
};

// A content file of the walked directory, read through its tree. A file that may be compressed is
// read whole and held, compressed when that makes it strictly smaller; every
// other file is read from start to end in pieces into the reader's own
// buffer, so that it is never held in memory whole.
class FileReader {
public:
  // Files are read in pieces of this size, a multiple of the checksum chunk.
  static constexpr std::size_t kPiece = 1024 * 1024;

  // Ends the run when the file cannot be opened, is no regular file once
  // links are followed (a FIFO would block, a device read garbage), or holds
  // 2 GiB or more, which the generated sizes (signed 32-bit) cannot show.
  // deflater is given when the file may be compressed, else null. found is
  // what the walk found: its open descriptor is taken over; without one, a
  // file that was no regular file then is not opened at all. ahead is what a worker
  // made of the file; it stands in for reading and compressing only when the
  // file opened now has the stamp the worker saw. whole asks for the file
  // read whole, as one piece, even when it is not compressed.
  FileReader(const char *filename, Deflater *deflater, FoundFile &found,
             std::optional<PrefetchedFile> ahead = std::nullopt, bool whole = false);

  // The bytes stored and served: the compressed ones when deflated().
  int size() const { return size_; }
  int original_size() const { return original_size_; }
  bool deflated() const { return size_ != original_size_; }
  // As the open file tells it, for the Last-Modified line.
  sys::FileTime modified() const { return modified_; }

  // The next piece of the stored bytes, valid until the next call; empty once
  // all have been handed out. Ends the run when the file ends early.
  std::span<const unsigned char> next_piece();

private:
  // Reads the whole file (or takes what a worker read) and compresses it.
  void hold_whole(Deflater &deflater, const sys::FileStatus &info, std::optional<PrefetchedFile> ahead);
  void read_into(unsigned char *buf, std::size_t len);

  sys::TreeFs *fs_;
  sys::TreeHandle file_;
  int size_ = 0;
  int original_size_ = 0;
  sys::FileTime modified_;
  std::size_t done_ = 0;
  std::size_t capacity_ = 0;
  std::unique_ptr<unsigned char[]> buffer_;
  // The whole stored bytes of a file that may be compressed, handed out as one piece.
  std::optional<std::vector<unsigned char>> held_;
};

} // namespace wendrel::convert

#endif
