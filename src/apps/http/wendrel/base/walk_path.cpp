/*
 * Joins dir, a slash and name, then cuts the whole, so a long dir can crowd out the name.
 */
#include "apps/http/wendrel/base/walk_path.h"

#include <algorithm>

namespace wendrel::base {

std::string walk_path(std::string_view dir, std::string_view name, std::size_t max_len)
{
  std::string path;
  path.reserve(dir.size() + 1 + name.size());
  path += dir;
  path += '/';
  path += name;
  // Without min, resize would pad a shorter path with zero characters.
  path.resize(std::min(path.size(), max_len));
  return path;
}

} // namespace wendrel::base
