#ifndef WENDREL_DIR_LISTING_H
#define WENDREL_DIR_LISTING_H

#include "apps/http/wendrel/sys/file_id.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace wendrel::sys {

// A port provides the entries of a directory, "." and ".." included, each
// with its own type (links not followed) and, for a directory, its identity.

struct DirEntry {
  std::string name;
  bool is_dir = false;
  // Set when the listing itself says regular file, links not followed: such
  // an entry may be opened at once, without a stat by name first.
  bool is_reg = false;
  // Of a directory only, as listed: what entering it must find again.
  FileId id{};
};

// The longest name a listed entry may have, in bytes (of UTF-8 on Windows),
// as the walk's buffers hold it.
inline constexpr std::size_t kMaxEntryNameLen = 255;

// What a port provides: every entry of the directory path, in any order;
// false when the directory cannot be opened or read, holds a name of 256
// bytes or more, or the type of any one entry cannot be read.
bool read_dir_entries(const char *path, std::vector<DirEntry> &entries);
// The same of the open directory dir (sys/directory.h).
bool read_dir_entries_at(int dir, std::vector<DirEntry> &entries);

// A directory read whole at once and sorted for the walk: every directory
// before every other entry, each group by name compared byte by byte as
// unsigned values, so that a name that begins a longer one comes first.
class DirListing {
public:
  // Holds nothing, and ok() is false, when the directory cannot be opened or
  // read, yields no entry, holds a name of 256 bytes or more, or the type of
  // any one entry cannot be read.
  explicit DirListing(const char *path);
  // The same of the entries read_entries gives, as read_dir_entries gives them.
  explicit DirListing(const std::function<bool(std::vector<DirEntry> &)> &read_entries);

  bool ok() const { return ok_; }
  const std::vector<DirEntry> &entries() const { return entries_; }

private:
  std::vector<DirEntry> entries_;
  bool ok_ = false;
};

} // namespace wendrel::sys

#endif
