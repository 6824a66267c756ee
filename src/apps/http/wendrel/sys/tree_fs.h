#ifndef WENDREL_TREE_FS_H
#define WENDREL_TREE_FS_H

#include "apps/http/wendrel/sys/dir_listing.h"
#include "apps/http/wendrel/sys/file_status.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace wendrel::sys {

// What the walk and the conversion ask of the content tree, and nothing
// else: no port provides it. system_tree() answers from the file system
// through the other headers here; a test puts an in-memory tree in its
// place. Every call is per directory or per file, never per byte.

class TreeFs;

// An open directory or file of a TreeFs, closed through it when it goes.
class TreeHandle {
public:
  TreeHandle() = default;
  TreeHandle(TreeFs &fs, int id) : fs_(&fs), id_(id) {}
  ~TreeHandle() { reset(); }
  TreeHandle(TreeHandle &&other) noexcept : fs_(other.fs_), id_(other.release()) {}
  TreeHandle &operator=(TreeHandle &&other) noexcept;
  TreeHandle(const TreeHandle &) = delete;
  TreeHandle &operator=(const TreeHandle &) = delete;

  bool ok() const { return id_ >= 0; }
  // The implementation's number for it (a descriptor for system_tree()).
  int id() const { return id_; }
  int release()
  {
    const int id = id_;
    id_ = -1;
    return id;
  }
  void reset();

private:
  TreeFs *fs_ = nullptr;
  int id_ = -1;
};

class TreeFs {
public:
  virtual ~TreeFs() = default;

  // As sys/directory.h: the directory path, links followed, when names may
  // be opened from it; the entry name of dir, no link followed.
  virtual TreeHandle open_directory(const std::string &path) = 0;
  virtual TreeHandle open_directory_at(const TreeHandle &dir, const std::string &name, bool &not_a_directory) = 0;
  virtual bool may_search(const TreeHandle &dir) = 0;
  // As read_dir_entries: every entry of dir, "." and ".." too, in any order.
  virtual bool read_entries(const TreeHandle &dir, std::vector<DirEntry> &entries) = 0;

  // As sys/open_file.h: the entry name of dir for reading, failing on a
  // link, or links followed.
  virtual TreeHandle open_file_nofollow_at(const TreeHandle &dir, const std::string &name) = 0;
  virtual TreeHandle open_file_at(const TreeHandle &dir, const std::string &name) = 0;
  // The entry name of dir, links followed, and an open directory or file.
  virtual std::optional<FileStatus> status_at(const TreeHandle &dir, const std::string &name) = 0;
  virtual std::optional<FileStatus> status(const TreeHandle &open) = 0;
  // Exactly len bytes of the open file from where the last read ended;
  // false when it ends first or a read fails.
  virtual bool read(const TreeHandle &file, unsigned char *buf, std::size_t len) = 0;

private:
  friend class TreeHandle;
  virtual void close(int id) = 0;
};

// The file system itself.
TreeFs &system_tree();

// The listing of dir, sorted as DirListing sorts.
DirListing list_directory(TreeFs &fs, const TreeHandle &dir);

} // namespace wendrel::sys

#endif
