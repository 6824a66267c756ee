#include "output/deps_links.h"

#include "base/fatal.h"
#include "base/text.h"
#include "output/deps.h"
#include "sys/file_status.h"
#include "sys/paths.h"

#include <cstdio>

bool needs_deps_link(const std::string &path)
{
  return deps_form(path).find_first_of("$;\\") != std::string::npos || !deps_name_fault(path).empty();
}

void prepare_deps_links(const std::string &dir)
{
  check_deps_name(dir, true);
  if (!make_dir(dir)) {
    fail_file("create", dir);
  }
  if (!may_write(dir, true, Ids::real)) {
    fail_file("create", dir);
  }
}

namespace {

// Made beside its place and renamed over it, so that no build sees it missing.
void renew_link(const std::string &target, const std::string &link)
{
  const std::string temp = strprintf("%s.%ld.tmp", link.c_str(), process_id());
  remove_name(temp);
  if (!make_symlink(target, temp) || !rename_replacing(temp, link)) {
    remove_name(temp);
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
    if (build_tools_follow_links()) {
      renew_link(input.starts_with('/') ? input : startDir + '/' + input, link);
    } else {
      // No link would show the build tool a change: a name that never
      // exists has it run wendrel again at every build instead.
      remove_name(link);
    }
    named.push_back(link);
  }
  return named;
}
