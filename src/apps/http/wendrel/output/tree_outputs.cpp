#include "output/tree_outputs.h"

#include "base/fatal.h"
#include "base/text.h"
#include "output/deps.h"
#include "sys/fd.h"
#include "sys/file_status.h"
#include "sys/open_file.h"
#include "sys/paths.h"
#include "sys/io.h"

#include <string_view>

namespace {

bool inside(const std::string &root, const std::string &path)
{
  if (root == "/") {
    return true;
  }
  return path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/';
}

// Whether path names a regular file inside root (a real path).
bool regular_file_in(const std::string &root, const std::string &path)
{
  if (!is_regular_file(path)) {
    return false;
  }
  const std::optional<std::string> real = real_path(path);
  return real && inside(root, *real);
}

// Whether the file's first bytes are head; a file that cannot be read counts as not.
bool begins_with(const std::string &path, std::string_view head)
{
  Fd fd(open_read_nonblocking(path.c_str()));
  if (!fd.ok()) {
    return false;
  }
  std::string start(head.size(), '\0');
  return read_all(fd.get(), reinterpret_cast<unsigned char *>(start.data()), start.size()) && start == head;
}

bool earlier_target(const std::string &targetfile)
{
  return begins_with(targetfile, "#include \"vorn/apps/fs.h\"\r\n");
}

bool earlier_deps_file(const std::string &depfile, const std::string &targetfile)
{
  return begins_with(depfile, make_escape(targetfile) + ":");
}

std::string tree_refusal(const char *what, const std::string &path)
{
  return strprintf("%s \"%s\" is a file of the content tree; choose another name\n", what, path.c_str());
}

} // namespace

void refuse_outputs_in_tree(const std::string &content_dir, const std::string &targetfile,
                            const std::optional<std::string> &depfile, const std::vector<std::string> &ssi_lists)
{
  const std::optional<std::string> root = real_path(content_dir);
  if (!root) {
    return; // the start-up checks have entered it; nothing of it can be found by name
  }
  if (regular_file_in(*root, targetfile) && !earlier_target(targetfile)) {
    fail(tree_refusal("Target file", targetfile));
  }
  if (depfile && regular_file_in(*root, *depfile) && !earlier_deps_file(*depfile, targetfile)) {
    fail(tree_refusal("Dependency file", *depfile));
  }
  // Replaced, the list would be read as the next run's SSI list.
  for (const std::string &list : ssi_lists) {
    if (same_place(targetfile, list)) {
      fail(strprintf("Target file \"%s\" is an SSI list file of this run; choose another name\n",
                     targetfile.c_str()));
    }
  }
}

std::vector<OwnOutput> existing_outputs(const std::string &targetfile, const std::optional<std::string> &depfile)
{
  std::vector<OwnOutput> found;
  // Only a regular file is read for its first line: opening a FIFO or a device has effects.
  const auto add = [&found](const std::string &path, const char *what, const auto &earlier) {
    if (const std::optional<FileStatus> st = file_status(path); st && st->kind == FileKind::regular) {
      found.push_back({st->id, earlier() ? std::string() : tree_refusal(what, path)});
    }
  };
  add(targetfile, "Target file", [&] { return earlier_target(targetfile); });
  if (depfile) {
    add(*depfile, "Dependency file", [&] { return earlier_deps_file(*depfile, targetfile); });
  }
  return found;
}
