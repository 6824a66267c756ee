#ifndef WENDREL_FILE_ID_H
#define WENDREL_FILE_ID_H

#include <cstdint>

namespace wendrel::sys {

// A port provides what tells two names of one file apart from two files:
// device and inode here, volume serial and file id on Windows.

// Which file a name stands for: two names of one file (links, hard links,
// "./" forms) have the same device and inode.
struct FileId {
  std::uint64_t dev = 0;
  std::uint64_t ino = 0;
  // The upper half of a 128-bit file id (ReFS); 0 everywhere else.
  std::uint64_t ino_high = 0;

  bool operator==(const FileId &) const = default;
};

} // namespace wendrel::sys

#endif
