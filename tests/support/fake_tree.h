#ifndef WENDREL_TESTS_FAKE_TREE_H
#define WENDREL_TESTS_FAKE_TREE_H

#include "apps/http/wendrel/sys/tree_fs.h"

#include <map>
#include <string>
#include <vector>

// A content tree in memory, for walk and conversion tests that need only a
// tree: directories and regular files by path ("fs", "fs/a/b.txt"), each of
// its own identity. Links, devices and permissions are the end-to-end
// tests' (they need the real thing).
class FakeTree final : public wendrel::sys::TreeFs {
public:
  // Adds a file with exactly these bytes, its missing parents too.
  void file(const std::string &path, std::string bytes, wendrel::sys::FileTime modified = {});
  void dir(const std::string &path);
  // The handles open now: a walk must close every one it opened.
  std::size_t open_handles() const { return open_.size(); }

  wendrel::sys::TreeHandle open_directory(const std::string &path) override;
  wendrel::sys::TreeHandle open_directory_at(const wendrel::sys::TreeHandle &dir, const std::string &name,
                                             bool &not_a_directory) override;
  bool may_search(const wendrel::sys::TreeHandle &) override { return true; }
  bool read_entries(const wendrel::sys::TreeHandle &dir, std::vector<wendrel::sys::DirEntry> &entries) override;
  wendrel::sys::TreeHandle open_file_nofollow_at(const wendrel::sys::TreeHandle &dir, const std::string &name) override;
  wendrel::sys::TreeHandle open_file_at(const wendrel::sys::TreeHandle &dir, const std::string &name) override;
  std::optional<wendrel::sys::FileStatus> status_at(const wendrel::sys::TreeHandle &dir,
                                                    const std::string &name) override;
  std::optional<wendrel::sys::FileStatus> status(const wendrel::sys::TreeHandle &open) override;
  bool read(const wendrel::sys::TreeHandle &file, unsigned char *buf, std::size_t len) override;

private:
  struct Node {
    wendrel::sys::FileStatus status;
    std::string bytes;
  };
  struct Open {
    std::string path;
    std::size_t offset = 0;
  };

  std::string path_at(const wendrel::sys::TreeHandle &dir, const std::string &name) const;
  const Node *node(const std::string &path) const;
  wendrel::sys::TreeHandle open(const std::string &path, wendrel::sys::FileKind kind);
  void close(int id) override { open_.erase(id); }

  std::map<std::string, Node> nodes_;
  std::map<int, Open> open_;
  int next_id_ = 0;
};

// What a run given args would make of tree's directory "fs" in the walk,
// in this process: the walk's messages, both streams, the files converted
// and the C name of the last one; a failure's message ends out, and ok is
// false. The command line is read first, as a run reads it; with -defl the
// file pass compresses as a run on one core does.
struct FakeWalk {
  bool ok = true;
  std::string out, data, records;
  int files = 0;
  // As the trailer's FS_ROOT names it.
  std::string last_file_var;
};
FakeWalk walk_fake_tree(FakeTree &tree, const std::vector<std::string> &args);

#endif
