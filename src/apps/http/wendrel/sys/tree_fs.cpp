/*
 * Answers the TreeFs calls from the real file system by passing each to its descriptor function.
 * The Fd that comes back is turned into a TreeHandle, which carries the descriptor number and a
 * pointer to the tree. When the handle is reset or destroyed, it returns the number to that tree's
 * close(). The pointer is not owning, so a tree must outlive its handles.
 */
#include "apps/http/wendrel/sys/tree_fs.h"

#include "apps/http/wendrel/sys/directory.h"
#include "apps/http/wendrel/sys/fd.h"
#include "apps/http/wendrel/sys/io.h"
#include "apps/http/wendrel/sys/open_file.h"

namespace wendrel::sys {

namespace {

class SystemTree final : public TreeFs {
public:
  TreeHandle open_directory(const std::string &path) override { return own(sys::open_directory(path.c_str())); }
  TreeHandle open_directory_at(const TreeHandle &dir, const std::string &name, bool &not_a_directory) override
  {
    return own(sys::open_directory_at(dir.id(), name.c_str(), not_a_directory));
  }
  bool may_search(const TreeHandle &dir) override { return sys::may_search(dir.id()); }
  bool read_entries(const TreeHandle &dir, std::vector<DirEntry> &entries) override
  {
    return read_dir_entries_at(dir.id(), entries);
  }
  TreeHandle open_file_nofollow_at(const TreeHandle &dir, const std::string &name) override
  {
    return own(open_read_nofollow_at(dir.id(), name.c_str()));
  }
  TreeHandle open_file_at(const TreeHandle &dir, const std::string &name) override
  {
    return own(open_read_nonblocking_at(dir.id(), name.c_str()));
  }
  std::optional<FileStatus> status_at(const TreeHandle &dir, const std::string &name) override
  {
    return file_status_at(dir.id(), name.c_str());
  }
  std::optional<FileStatus> status(const TreeHandle &open) override { return fd_status(open.id()); }
  bool read(const TreeHandle &file, unsigned char *buf, std::size_t len) override
  {
    return read_all(file.id(), buf, len);
  }

private:
  // release() takes the number out of the Fd, leaving the TreeHandle as the one owner; otherwise
  // the descriptor would be closed twice.
  TreeHandle own(Fd fd) { return TreeHandle(*this, fd.release()); }
  // The local Fd takes over the number and closes it as it goes out of scope.
  void close(int id) override { Fd closed(id); }
};

} // namespace

TreeHandle &TreeHandle::operator=(TreeHandle &&other) noexcept
{
  // Moving a handle onto itself would otherwise close the file it should keep.
  if (this != &other) {
    // Must come before fs_ changes, as the old number belongs to the old tree.
    reset();
    fs_ = other.fs_;
    id_ = other.release();
  }
  return *this;
}

void TreeHandle::reset()
{
  if (id_ >= 0) {
    // release() sets id_ to -1 first, so a second reset() does nothing.
    fs_->close(release());
  }
}

TreeFs &system_tree()
{
  static SystemTree tree;
  return tree;
}

DirListing list_directory(TreeFs &fs, const TreeHandle &dir)
{
  return DirListing([&](std::vector<DirEntry> &entries) { return fs.read_entries(dir, entries); });
}

} // namespace wendrel::sys
