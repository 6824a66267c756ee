// The dependency file on Windows: "\" separates parts, so it is written
// as "/"; a drive letter's colon is escaped like any other; paths that need
// a link there are named by a file that never exists.
#include "apps/http/wendrel/deps/deps.h"
#include "apps/http/wendrel/deps/deps_links.h"

#include "apps/http/wendrel/sys/file_status.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace wendrel::sys;
using namespace wendrel::deps;

TEST(WindowsDeps, BackslashesAreSeparators)
{
  EXPECT_EQ(make_escape("C:\\web\\a b#.html"), "C\\:/web/a\\ b\\#.html");
  EXPECT_EQ(deps_name_fault("C:\\web\\"), "");
  EXPECT_EQ(deps_name_fault("C:\\web\\#x"), "");
  EXPECT_FALSE(needs_deps_link("C:\\web\\index.html"));
  EXPECT_TRUE(needs_deps_link("C:/web/a;b.html"));
  EXPECT_TRUE(needs_deps_link("C:/web/$x.html"));
  // No link can stand in: a name that never exists would rerun every build.
  EXPECT_FALSE(needs_deps_link("C:/web/x#y.html"));
  // Ninja on Windows finds no path past 260 bytes: every later build would fail.
  const std::string at_limit = "C:/" + std::string(257, 'a');
  EXPECT_EQ(deps_name_fault(at_limit), "");
  EXPECT_EQ(deps_name_fault(at_limit + "b"), "is longer than 260 bytes");
  EXPECT_TRUE(needs_deps_link(at_limit + "b"));
}

TEST(WindowsDeps, UnholdableNamesAreNamedByAMissingFile)
{
  {
    DepsLinks links("links", "o.d", "web", {"fsdata.c", "o.d"});
    const std::vector<std::string> named = links.link({"web", "web/a;b.html", "web/c.html"}, "C:/build");
    EXPECT_EQ(named, (std::vector<std::string>{"web", "links/1", "web/c.html"}));
    EXPECT_FALSE(link_status("links/1")) << "a link there would hide every change";
    EXPECT_TRUE(link_status(std::string("links/") + kLinksMarker)) << "the folder is wendrel's";
  }
  // Unlocked once links is gone; relative names now start where the process
  // did, no longer where an earlier test left the port's working directory.
  std::filesystem::remove_all("links");
}
