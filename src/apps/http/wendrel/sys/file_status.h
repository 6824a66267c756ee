#ifndef WENDREL_FILE_STATUS_H
#define WENDREL_FILE_STATUS_H

#include "apps/http/wendrel/sys/file_id.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace wendrel::sys {

// A port provides: a file's identity, kind, permission bits, owner, group,
// link count, size and the times of its last change of content and of
// status (to the nanosecond where the system keeps them), by name (links
// followed or not, relative to an open directory too), by descriptor and by
// stdio stream;
// and the access checks, the creation mode and the process's user and group.
// Changing an open file is sys/file_change.h.

enum class FileKind { regular, directory, other };

struct FileTime {
  long long sec = 0;
  long nsec = 0;
  bool operator==(const FileTime &) const = default;
};

struct FileStatus {
  FileId id{};
  FileKind kind = FileKind::other;
  // The permission bits with set-user-ID, set-group-ID and sticky (07777).
  unsigned perms = 0;
  std::uint32_t uid = 0;
  std::uint32_t gid = 0;
  std::uint64_t links = 0;
  std::int64_t size = 0;
  FileTime modified;
  FileTime changed;
};

inline constexpr unsigned kSetGroupIdBit = 02000;

// Links followed; none when path cannot be stat'ed.
std::optional<FileStatus> file_status(const std::string &path);
// The name itself, a link not followed.
std::optional<FileStatus> link_status(const std::string &path);
// Relative to the open directory dir, links followed.
std::optional<FileStatus> file_status_at(int dir, const char *path);
// The entry name of the open directory dir itself, a link not followed.
std::optional<FileStatus> link_status_at(int dir, const char *name);
std::optional<FileStatus> fd_status(int fd);
// Written once above the ports (sys/file_status.cpp), as is is_regular_file.
std::optional<FileStatus> stream_status(std::FILE *stream);

// As link_status, telling a missing name from one that cannot be stat'ed.
struct LinkStatus {
  std::optional<FileStatus> status;
  bool absent;
};
LinkStatus link_status_or_absent(const std::string &path);

bool is_regular_file(const std::string &path);

enum class Ids { real, effective };
// Whether path may be written (and searched, for a directory, when asked)
// by the process's real or effective user.
bool may_write(const std::string &path, bool search, Ids ids);

// The permission bits a file created with 0666 gets.
unsigned creation_perms();
std::uint32_t effective_uid();
std::uint32_t effective_gid();

} // namespace wendrel::sys

#endif
