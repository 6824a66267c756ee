#ifndef WENDREL_FILE_ID_H
#define WENDREL_FILE_ID_H

#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

// A port provides what tells two names of one file apart from two files:
// device and inode here, volume serial and file index on Windows.

// Which file a name stands for: two names of one file (links, hard links,
// "./" forms) have the same device and inode.
struct FileId {
  dev_t dev;
  ino_t ino;

  static FileId of(const struct stat &st) { return {st.st_dev, st.st_ino}; }
  bool operator==(const FileId &) const = default;
};

// The file path names once links are followed, or none when it cannot be stat'ed.
inline std::optional<FileId> file_id(const char *path)
{
  struct stat st;
  if (stat(path, &st) != 0) {
    return std::nullopt;
  }
  return FileId::of(st);
}

// Whether a and b both exist and name one file.
inline bool same_file(const char *a, const char *b)
{
  const std::optional<FileId> id = file_id(a);
  return id && id == file_id(b);
}

#endif
