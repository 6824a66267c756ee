#ifndef WENDREL_FILE_INFO_H
#define WENDREL_FILE_INFO_H

#include "sys/file_id.h"

#include <optional>

// A port provides what stat, fstat and fstatat tell of a file: its identity,
// kind, size and the times of its last change of content and of status,
// to the nanosecond where the system keeps them.

struct FileTime {
  long long sec = 0;
  long nsec = 0;
  bool operator==(const FileTime &) const = default;
};

// What the system tells of one file, links followed.
struct FileInfo {
  FileId id{};
  bool regular = false;
  bool directory = false;
  long long size = 0;
  FileTime modified;
  FileTime changed;
};

// Of an open file; none when the system cannot tell.
std::optional<FileInfo> file_info_of(int fd);

// Of the file path names; none when it cannot be looked at.
std::optional<FileInfo> file_info(const char *path);

// Of the file path names relative to the open directory dir.
std::optional<FileInfo> file_info_at(int dir, const char *path);

#endif
