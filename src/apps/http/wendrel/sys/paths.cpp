#include "sys/paths.h"

std::string parent_of(const std::string &path)
{
  const std::size_t slash = backslash_separates() ? path.find_last_of("/\\") : path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}
