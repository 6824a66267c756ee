/*
 * Splits path text and makes directories with the port's differences hidden from callers.
 */
#include "apps/http/wendrel/sys/paths.h"

#include "apps/http/wendrel/sys/file_status.h"

namespace wendrel::sys {

std::string parent_of(const std::string &path)
{
  const std::size_t slash = backslash_separates() ? path.find_last_of("/\\") : path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  // "/x" gives "/", not an empty string; a trailing slash counts as the last one, so "a/b/" gives
  // "a/b".
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool make_dir(const std::string &path)
{
  switch (create_dir(path)) {
  case DirMade::made:
    return true;
  case DirMade::exists: {
    // Links are followed, so a link to a directory passes and a regular file fails.
    const std::optional<FileStatus> st = file_status(path);
    return st && st->kind == FileKind::directory;
  }
  case DirMade::failed:
    break;
  }
  return false;
}

} // namespace wendrel::sys
