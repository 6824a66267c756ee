#include "output/tree_outputs.h"

#include "base/fatal.h"
#include "base/text.h"
#include "output/deps.h"
#include "sys/fd.h"
#include "sys/file_status.h"
#include "sys/open_file.h"
#include "sys/paths.h"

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

} // namespace

void refuse_outputs_in_tree(const std::string &content_dir, const std::string &targetfile,
                            const std::optional<std::string> &depfile)
{
  const std::optional<std::string> root = real_path(content_dir);
  if (!root) {
    return; // the start-up checks have entered it; nothing of it can be found by name
  }
  if (regular_file_in(*root, targetfile) && !begins_with(targetfile, "#include \"vorn/apps/fs.h\"\r\n")) {
    fail(strprintf("Target file \"%s\" is a file of the content tree; choose another name\n", targetfile.c_str()));
  }
  if (depfile && regular_file_in(*root, *depfile) && !begins_with(*depfile, make_escape(targetfile) + ":")) {
    fail(strprintf("Dependency file \"%s\" is a file of the content tree; choose another name\n", depfile->c_str()));
  }
}
