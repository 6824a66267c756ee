/*
 * Keeps a tree in one sorted map from full path to node and answers the tree interface from it.
 * Opening joins a handle's path and a name, looks up the node and records a path and read offset,
 * which later calls find again by the handle's id. Nodes are never erased, so an open entry's path
 * stays valid. walk_fake_tree parses the arguments, runs the walk over such a tree and gathers
 * what it printed and wrote.
 */
#include "support/fake_tree.h"

#include "support/reference.h"

#include "apps/http/wendrel/walk/run_state.h"
#include "apps/http/wendrel/walk/walk.h"

#include "apps/http/wendrel/options/command_line.h"

#include "apps/http/wendrel/base/fatal.h"

#include <cstring>

using namespace wendrel::base;
using namespace wendrel::options;
using namespace wendrel::walk;

void FakeTree::file(const std::string &path, std::string bytes, wendrel::sys::FileTime modified)
{
  dir(path.substr(0, path.rfind('/')));
  Node &n = nodes_[path];
  n.status.kind = wendrel::sys::FileKind::regular;
  // The entry is already in the map, so its number counts itself: in an empty tree, adding
  // fs/a.txt gives fs number 1 and the file number 2.
  n.status.id = {1, nodes_.size()};
  // Must come before the move below, which leaves bytes unspecified.
  n.status.size = static_cast<std::int64_t>(bytes.size());
  n.status.modified = modified;
  n.bytes = std::move(bytes);
}

void FakeTree::dir(const std::string &path)
{
  // Ends the climb at the first known ancestor, whose identity stays as it was.
  if (nodes_.count(path) != 0) {
    return;
  }
  if (const std::size_t slash = path.rfind('/'); slash != std::string::npos) {
    dir(path.substr(0, slash));
  }
  Node &n = nodes_[path];
  n.status.kind = wendrel::sys::FileKind::directory;
  n.status.id = {1, nodes_.size()};
}

std::string FakeTree::path_at(const wendrel::sys::TreeHandle &dir, const std::string &name) const
{
  const auto it = open_.find(dir.id());
  return it == open_.end() ? name : it->second.path + "/" + name;
}

const FakeTree::Node *FakeTree::node(const std::string &path) const
{
  const auto it = nodes_.find(path);
  return it == nodes_.end() ? nullptr : &it->second;
}

wendrel::sys::TreeHandle FakeTree::open(const std::string &path, wendrel::sys::FileKind kind)
{
  const Node *n = node(path);
  if (n == nullptr || n->status.kind != kind) {
    return wendrel::sys::TreeHandle();
  }
  open_[next_id_] = Open{path, 0};
  return wendrel::sys::TreeHandle(*this, next_id_++);
}

wendrel::sys::TreeHandle FakeTree::open_directory(const std::string &path)
{
  return open(path, wendrel::sys::FileKind::directory);
}

wendrel::sys::TreeHandle FakeTree::open_directory_at(const wendrel::sys::TreeHandle &dir, const std::string &name,
                                                     bool &not_a_directory)
{
  const Node *n = node(path_at(dir, name));
  // Set only when something else has the name; a missing name leaves it false, though both cases
  // return a default handle.
  not_a_directory = n != nullptr && n->status.kind != wendrel::sys::FileKind::directory;
  return open(path_at(dir, name), wendrel::sys::FileKind::directory);
}

bool FakeTree::read_entries(const wendrel::sys::TreeHandle &dir, std::vector<wendrel::sys::DirEntry> &entries)
{
  const auto it = open_.find(dir.id());
  if (it == open_.end()) {
    return false;
  }
  const std::string prefix = it->second.path + "/";
  entries.push_back({".", true, false, node(it->second.path)->status.id});
  entries.push_back({"..", true, false, {}});
  // Keys with one prefix lie together in the sorted map, deeper levels included: under fs, the
  // name a is kept, while a/b.txt still holds a slash and is dropped. The slash ending the prefix
  // keeps a sibling such as fs2 out.
  for (auto n = nodes_.lower_bound(prefix); n != nodes_.end() && n->first.starts_with(prefix); ++n) {
    const std::string name = n->first.substr(prefix.size());
    if (name.find('/') == std::string::npos) {
      const bool is_dir = n->second.status.kind == wendrel::sys::FileKind::directory;
      entries.push_back({name, is_dir, !is_dir, is_dir ? n->second.status.id : wendrel::sys::FileId{}});
    }
  }
  return true;
}

wendrel::sys::TreeHandle FakeTree::open_file_nofollow_at(const wendrel::sys::TreeHandle &dir, const std::string &name)
{
  return open(path_at(dir, name), wendrel::sys::FileKind::regular);
}

wendrel::sys::TreeHandle FakeTree::open_file_at(const wendrel::sys::TreeHandle &dir, const std::string &name)
{
  return open(path_at(dir, name), wendrel::sys::FileKind::regular);
}

std::optional<wendrel::sys::FileStatus> FakeTree::status_at(const wendrel::sys::TreeHandle &dir,
                                                            const std::string &name)
{
  const Node *n = node(path_at(dir, name));
  return n != nullptr ? std::optional(n->status) : std::nullopt;
}

std::optional<wendrel::sys::FileStatus> FakeTree::status(const wendrel::sys::TreeHandle &open)
{
  const auto it = open_.find(open.id());
  return it != open_.end() ? std::optional(node(it->second.path)->status) : std::nullopt;
}

bool FakeTree::read(const wendrel::sys::TreeHandle &file, unsigned char *buf, std::size_t len)
{
  Open &o = open_.at(file.id());
  const std::string &bytes = node(o.path)->bytes;
  // All or nothing: with 10 bytes and the offset at 8, a request for 4 fails and the offset stays
  // at 8. The offset moves only after this check, so the subtraction cannot wrap unless the file's
  // bytes are replaced while it is open.
  if (bytes.size() - o.offset < len) {
    return false;
  }
  std::memcpy(buf, bytes.data() + o.offset, len);
  o.offset += len;
  return true;
}

FakeWalk walk_fake_tree(FakeTree &tree, const std::vector<std::string> &args)
{
  std::vector<const char *> argv{"wendrel", "fs"};
  for (const std::string &a : args) {
    argv.push_back(a.c_str());
  }
  RunOptions options;
  // What the command line prints is no part of the walk.
  capture_stdout([&] { options = parse_command_line(static_cast<int>(argv.size()), argv.data()).config; });
  RunConfig config(std::move(options));
  config.content_dir = "fs";
  FakeWalk walk;
  wendrel::output::StringSink data;
  wendrel::output::StringSink records;
  walk.out = capture_stdout([&] {
    try {
      RunState state;
      if (config.settings.deflate_level != 0) {
        state.deflater.emplace(config.settings.deflate_level, config.settings.coding);
      }
      walk.files = process_sub(tree, open_content_dir(tree, config), data, records, config, state);
    } catch (const Fatal &fatal) {
      walk.ok = false;
      // Still inside the capture, so the message ends up last in walk.out; files keeps its 0.
      std::fputs(fatal.what(), stdout);
    }
  });
  walk.data = data.text();
  walk.records = records.text();
  // The record list's trailer names the last file converted.
  const std::string root = "#define FS_ROOT file_";
  const std::size_t at = walk.records.rfind(root);
  if (at != std::string::npos) {
    const std::size_t from = at + root.size();
    // A line ending in file_index_html yields index_html. With no line end after it, the count is
    // huge and substr stops at the end of the text.
    walk.last_file_var = walk.records.substr(from, walk.records.find("\r\n", from) - from);
  }
  return walk;
}
