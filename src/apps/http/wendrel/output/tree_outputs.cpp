#include "output/tree_outputs.h"

#include "base/fatal.h"
#include "base/text.h"
#include "output/deps.h"
#include "sys/fd.h"

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>

namespace {

// The path with every link and "." or ".." resolved, or none when it cannot be.
std::optional<std::string> real_path(const std::string &path)
{
  const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) {
    return std::nullopt;
  }
  return std::string(resolved.get());
}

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
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return false;
  }
  const std::optional<std::string> real = real_path(path);
  return real && inside(root, *real);
}

// Whether the file's first bytes are head; a file that cannot be read counts as not.
bool begins_with(const std::string &path, std::string_view head)
{
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.ok()) {
    return false;
  }
  std::string start(head.size(), '\0');
  return read_all(fd.get(), reinterpret_cast<unsigned char *>(start.data()), start.size()) && start == head;
}

} // namespace

void refuse_outputs_in_tree(const std::string &contentDir, const std::string &targetfile,
                            const std::optional<std::string> &depfile)
{
  const std::optional<std::string> root = real_path(contentDir);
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
