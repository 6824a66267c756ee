#include "output/deps_links.h"

#include "base/fatal.h"
#include "base/text.h"
#include "output/deps.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

bool needs_deps_link(const std::string &path)
{
  return path.find_first_of("$;") != std::string::npos || !deps_name_fault(path).empty();
}

void prepare_deps_links(const std::string &dir)
{
  check_deps_name(dir, true);
  struct stat st;
  if (::mkdir(dir.c_str(), 0777) != 0 && (errno != EEXIST || stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
    fail_file("create", dir);
  }
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    fail_file("create", dir);
  }
}

namespace {

// Made beside its place and renamed over it, so that no build sees it missing.
void renew_link(const std::string &target, const std::string &link)
{
  const std::string temp = strprintf("%s.%ld.tmp", link.c_str(), static_cast<long>(getpid()));
  std::remove(temp.c_str());
  if (symlink(target.c_str(), temp.c_str()) != 0 || std::rename(temp.c_str(), link.c_str()) != 0) {
    std::remove(temp.c_str());
    fail_file("create", link);
  }
}

} // namespace

std::vector<std::string> link_deps_inputs(const std::vector<std::string> &inputs, const std::string &dir,
                                          const std::string &startDir)
{
  std::vector<std::string> named;
  named.reserve(inputs.size());
  int links = 0;
  for (const std::string &input : inputs) {
    if (!needs_deps_link(input)) {
      named.push_back(input);
      continue;
    }
    const std::string link = dir + '/' + std::to_string(++links);
    renew_link(input.starts_with('/') ? input : startDir + '/' + input, link);
    named.push_back(link);
  }
  return named;
}
