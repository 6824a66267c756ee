#ifndef WENDREL_FILE_ID_H
#define WENDREL_FILE_ID_H

#include <cstdint>
#include <optional>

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

// The file path names once links are followed, or none when it cannot be stat'ed.
std::optional<FileId> file_id(const char *path);

// Whether a and b both exist and name one file.
bool same_file(const char *a, const char *b);

#endif
