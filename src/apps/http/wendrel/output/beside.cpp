/*
 * Tries up to eleven names in a fixed order and returns the first that sys::create_new opens, its
 * descriptor and name moved out together for the caller to write to and rename.
 */
#include "apps/http/wendrel/output/beside.h"

#include "apps/http/wendrel/sys/open_file.h"
#include "apps/http/wendrel/sys/paths.h"

#include "apps/http/wendrel/base/text.h"

namespace wendrel::output {

namespace {

// The position of path's last separator, or npos.
std::size_t last_separator(const std::string &path)
{
  return sys::backslash_separates() ? path.find_last_of("/\\") : path.rfind('/');
}

} // namespace

std::optional<BesideFile> create_beside(const std::string &path)
{
  constexpr int kNumbered = 9;
  const long pid = sys::process_id();
  const std::size_t slash = last_separator(path);
  // The directory with its separator, as path writes it.
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  for (int n = 0; n <= kNumbered + 1; ++n) {
    // For "out/fs.c" and process 42: n = 0 gives "out/fs.c.42.tmp", n = 3 "out/fs.c.42.3.tmp", n =
    // 10 "out/wendrel.42.tmp", which no longer grows with the file's name.
    std::string name = n == 0           ? base::strprintf("%s.%ld.tmp", path.c_str(), pid)
                       : n <= kNumbered ? base::strprintf("%s.%ld.%d.tmp", path.c_str(), pid, n)
                                        : base::strprintf("%swendrel.%ld.tmp", dir.c_str(), pid);
    sys::Fd fd(sys::create_new(name.c_str()));
    if (fd.ok()) {
      return BesideFile{std::move(fd), std::move(name)};
    }
  }
  return std::nullopt;
}

} // namespace wendrel::output
