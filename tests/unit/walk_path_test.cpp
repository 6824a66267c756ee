#include "apps/http/wendrel/base/path_limits.h"
#include "apps/http/wendrel/base/walk_path.h"

#include <gtest/gtest.h>

#include <string>

using namespace wendrel::base;

namespace {

// Every cut the walk uses keeps "/" and as much of the name as fits, so that
// the walked directory, the SSI list's paths and the qualified name agree.
TEST(WalkPath, JoinsAndCutsToTheLimit)
{
  const std::string deep = "/" + std::string(kMaxSubdirLen - 3, 'd');
  const struct {
    std::string dir, name;
    std::size_t max_len;
    std::string path;
  } cases[] = {
      {"", "index.html", std::string::npos, "/index.html"},
      {"/a/b", "c", std::string::npos, "/a/b/c"},
      {"fs", "x.css", std::string::npos, "fs/x.css"},
      {"/a", "bcdef", 4, "/a/b"},
      {"/a", "b", 4, "/a/b"},
      {"/abc", "d", 4, "/abc"},
      {deep, "xyz", kMaxSubdirLen, deep + "/x"},
      {deep, "xyz", kPathBufferSize - 1, deep + "/xyz"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(walk_path(c.dir, c.name, c.max_len), c.path) << c.dir << " " << c.name << " " << c.max_len;
  }
}

} // namespace
