// The links folder of -depslinks: which names go through it, what it may
// hold, and what a run leaves there.
#include "support/temp_dir.h"
#include "support/tool_run.h"

#include "apps/http/wendrel/deps/deps.h"
#include "apps/http/wendrel/deps/deps_links.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace wendrel::deps;

namespace {

namespace fs = std::filesystem;

// CMake 3.25 turns "\:" into "/:" and writes ":" raw for Make and "#" raw for
// Ninja; the other bytes a dependency file holds escaped it keeps.
TEST(DepsLinks, NamesCMakeBendsGoThroughLinks)
{
  const struct {
    const char *path;
    bool linked;
  } cases[] = {
      {"web/a:b.html", true},
      {"web/:a.html", true},
      {"web/x#y.html", true},
      {"web/#a.html", true},
      {"web/a;b.html", true},
      {"web/c$d.css", true},
      {"web/g\\h.js", true},
      {"web/a(b).html", true}, // Make cannot read it
      {"web/a b!+,@]{}~-\xc3\xa9.html", false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(needs_deps_link(c.path), c.linked) << c.path;
  }
}

std::string real(const std::string &path)
{
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? buffer : path;
}

// Every name under dir with what it is: a link's target, a file's bytes.
std::vector<std::string> snapshot(const std::string &dir)
{
  std::vector<std::string> seen;
  for (const auto &entry : fs::recursive_directory_iterator(dir)) {
    std::string line = entry.path().string() + " ";
    if (entry.is_symlink()) {
      line += "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      line += read_file(entry.path().string());
    }
    seen.push_back(line);
  }
  std::sort(seen.begin(), seen.end());
  return seen;
}

// Refused before anything is made: no file of the tree is touched, no
// target, dependency file or links folder appears.
TEST(DepsLinks, FolderThatCannotHoldTheLinksIsRefusedBeforeAnythingIsMade)
{
  const std::string own = "Links folder \"L\" holds \"";
  const std::string not_made = "\", which wendrel did not make; choose another folder\n";
  const std::string in_tree = "\" lies inside the content tree; choose another folder\n";
  const std::string of_run = "\", a file of this run; choose another folder\n";
  using Setup = std::function<void(const TempDir &)>;
  const Setup none = [](const TempDir &) {};
  const Setup marked = [](const TempDir &d) { d.write("L/.wendrel-links", ""); };
  const struct {
    std::vector<std::string> args;
    Setup setup;
    std::string message; // the whole last line
  } cases[] = {
      {{"-depslinks:fs"}, none, "Links folder \"fs" + in_tree},
      {{"-depslinks:into"},
       [](const TempDir &d) { symlink("fs", d.at("into").c_str()); },
       "Links folder \"into" + in_tree},
      {{"-depslinks:fs/new"}, none, "Links folder \"fs/new" + in_tree},
      {{"-f:1", "-depslinks:."}, none, "Links folder \".\" would hold \"1" + of_run},
      {{"-ssi:L/1", "-depslinks:L"},
       [](const TempDir &d) { d.write("L/1", "a;b.html\n"); },
       "Links folder \"L\" would hold \"L/1" + of_run},
      {{"-f:out/x.c", "-deps:out/o.d", "-depslinks:."}, none, "Links folder \".\" would hold \"fsdata.tmp" + of_run},
      {{"-f:out/x.c", "-deps:L/o.d", "-depslinks:L"},
       [](const TempDir &d) { d.mkdir("L"); },
       "Links folder \"L\" would hold \"L/o.d" + of_run},
      {{"-depslinks:L"}, [](const TempDir &d) { d.write("L/notes.txt", "mine"); }, own + "notes.txt" + not_made},
      {{"-depslinks:L"},
       [](const TempDir &d) {
         d.mkdir("L");
         symlink(d.at("fs/1").c_str(), d.at("L/1").c_str());
       },
       own + "1" + not_made}, // a link, but no marker says whose
      {{"-depslinks:L"},
       [&](const TempDir &d) {
         marked(d);
         d.mkdir("L/2");
       },
       own + "2" + not_made},
      {{"-depslinks:L"},
       [&](const TempDir &d) {
         marked(d);
         d.write("L/3", "x");
       },
       own + "3" + not_made},
      {{"-depslinks:L"},
       [](const TempDir &d) { d.write("L/.wendrel-links", "notes\n"); },
       own + ".wendrel-links" + not_made},
      {{"-depslinks:L"},
       [](const TempDir &d) {
         d.write("fs/empty.txt", "");
         d.mkdir("L");
         link(d.at("fs/empty.txt").c_str(), d.at("L/.wendrel-links").c_str());
       },
       own + ".wendrel-links" + not_made}, // a second name of a content file
      {{"-depslinks:L"}, [](const TempDir &d) { d.write("L", "a file"); }, "Failed to create file \"L\"\n"},
      {{"-depslinks:L"}, [](const TempDir &d) { symlink("gone", d.at("L").c_str()); }, "Failed to create file \"L\"\n"},
      {{"-depslinks:L/M"}, none, "Failed to create file \"L/M\"\n"},
      {{"-depslinks:"}, none, "Failed to create file \"\"\n"},
  };
  for (const auto &c : cases) {
    TempDir d;
    d.write("fs/1", "one");
    d.write("fs/a;b.html", "x");
    d.mkdir("out");
    c.setup(d);
    const std::vector<std::string> before = snapshot(d.path());
    std::vector<std::string> args = {"fs", "-q", "-deps:o.d"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolResult r = run_tool(d.path(), args);
    EXPECT_EQ(r.status, 255) << c.message;
    EXPECT_TRUE(r.out.ends_with(c.message)) << r.out;
    EXPECT_EQ(snapshot(d.path()), before) << c.message;
  }
}

// Its links are what that file names: replaced, they would show its build
// another tree. Once that file is gone, the folder may serve another.
TEST(DepsLinks, FolderServesOneDependencyFile)
{
  TempDir d;
  d.write("fs/a;b.html", "x");
  const std::vector<std::string> first = {"fs", "-q", "-deps:first.d", "-depslinks:L"};
  ASSERT_EQ(run_tool(d.path(), first).status, 0);
  const ToolResult r = run_tool(d.path(), {"fs", "-q", "-f:two.c", "-deps:second.d", "-depslinks:L"});
  EXPECT_EQ(r.status, 255);
  EXPECT_TRUE(r.out.ends_with("Links folder \"L\" holds the links of dependency file \"" + real(d.at("first.d")) +
                              "\"; give each dependency file its own folder\n"))
      << r.out;
  EXPECT_FALSE(file_exists(d.at("two.c")));
  fs::remove(d.at("first.d"));
  EXPECT_EQ(run_tool(d.path(), {"fs", "-q", "-f:two.c", "-deps:second.d", "-depslinks:L"}).status, 0);
  EXPECT_EQ(read_file(d.at("L/.wendrel-links")), "wendrel dependency links of " + real(d.at("second.d")) + "\n");
}

// After a run the folder holds exactly the links its dependency file names;
// a run refused on its way makes no folder at all.
TEST(DepsLinks, FolderHoldsExactlyTheLinksOfTheLastRun)
{
  TempDir d;
  d.write("fs/x\ny.html", "x");
  d.write("fs/a;b.html", "1");
  const std::vector<std::string> args = {"fs", "-q", "-deps:o.d", "-depslinks:L"};
  EXPECT_EQ(run_tool(d.path(), args).status, 255);
  EXPECT_FALSE(fs::exists(fs::symlink_status(d.at("L"))));
  fs::remove(d.at("fs/x\ny.html"));

  d.write("fs/c$d.css", "2");
  d.write("fs/e:f.js", "3");
  ASSERT_EQ(run_tool(d.path(), args).status, 0);
  EXPECT_EQ(dir_entries(d.at("L")), (std::vector<std::string>{".wendrel-links", "1", "2", "3"}));
  // What a run stopped while making a link leaves is wendrel's too.
  symlink("fs", d.at("L/9.123.tmp").c_str());
  fs::remove(d.at("fs/a;b.html"));
  fs::remove(d.at("fs/c$d.css"));
  ASSERT_EQ(run_tool(d.path(), args).status, 0);
  EXPECT_EQ(dir_entries(d.at("L")), (std::vector<std::string>{".wendrel-links", "1"}));
  EXPECT_EQ(fs::read_symlink(d.at("L/1")).string(), d.at("fs/e:f.js"));
  EXPECT_EQ(read_file(d.at("o.d")), deps_text("fsdata.c", {"fs", "L/1"}));
}

} // namespace
