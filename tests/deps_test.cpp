// The dependency file: Make escaping, and what a run records and leaves.
#include "support/temp_dir.h"
#include "support/tool_run.h"

#include "apps/http/wendrel/deps/deps.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace wendrel::deps;

namespace {

TEST(Deps, MakeEscape)
{
  const struct {
    const char *path, *escaped;
  } cases[] = {
      {"fs/img/logo.png", "fs/img/logo.png"},
      {"a b", "a\\ b"},
      {"a#b", "a\\#b"},
      {"a$b$$", "a$$b$$$$"},
      {"a\\ b", "a\\\\\\ b"},     // the backslash stays one, the blank is escaped
      {"a\\\\#", "a\\\\\\\\\\#"}, // two backslashes before "#" become four, and the escape
      {"a\\b\\", "a\\b\\"},       // elsewhere a backslash is itself
      {"a:b%c*", "a\\:b%c*"},     // a colon would make Make read a pattern rule
  };
  for (const auto &c : cases) {
    EXPECT_EQ(make_escape(c.path), c.escaped) << c.path;
  }
}

// What Make or Ninja would read as something else; the end-to-end readback
// of every such name is deps_hostile.sh.
TEST(Deps, NamesThatNoDependencyFileCanHold)
{
  const struct {
    const char *path, *fault;
  } cases[] = {
      {"web/a b#c$d:e!f]g)h,i+j@k{l}m~n\xc3\xa9", ""},
      {"web/a\\ b", ""},
      {"web/a\\b", ""},
      {"web/a;b", "holds \";\""},
      {"web/a=b", "holds \"=\""},
      {"web/a%b", "holds \"%\""},
      {"web/[id].js", "holds \"[\""},
      {"web/lib(m", "holds \"(\""},
      {"web/`x`", "holds \"`\""},
      {"web/a\x1b", "holds a control character"},
      {"web/a\x7f", "holds a control character"},
      {"web/a\tb", "holds a tab"},
      {"web/a\\#b", "holds \"\\#\""},
      {"web/a\\:b", "holds \"\\:\""},
      {"web/a\\$b", "holds \"\\$\""},
      {"~web/a", "begins with \"~\""},
      {"web/a ", "ends in \" \""},
      {"web/a\\", "ends in \"\\\""},
      {"web/a:", "ends in \":\""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(deps_name_fault(c.path), c.fault) << c.path;
  }
}

TEST(Deps, TextNamesTargetThenEveryInputEachWithAnEmptyRule)
{
  EXPECT_EQ(deps_text("out dir/fsdata.c", {"fs", "fs/a b"}),
            "out\\ dir/fsdata.c: \\\n  fs \\\n  fs/a\\ b\n\nfs:\n\nfs/a\\ b:\n");
  EXPECT_EQ(deps_text("fsdata.c", {}), "fsdata.c:\n");
}

TEST(Deps, RunRecordsListedDirectoriesConvertedFilesAndTheSsiList)
{
  TempDir d;
  d.write("web/index.html", "i");
  d.write("web/img/a b#$.png", "p");
  d.write("web/img/old.bak", "left out");
  d.write("web/.git/HEAD", "never listed");
  d.write("web/fsdata.tmp", "passed over");
  d.mkdir("web/empty");
  d.mkdir("out");
  d.write("ssi.list", "index.html\n");
  const ToolResult r =
      run_tool(d.path(), {"web//", "-x:bak", "-ssi:missing.list", "-ssi:ssi.list", "-f:out/fs.c", "-deps:out/fs.d"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(read_file(d.at("out/fs.d")),
            deps_text("out/fs.c", {"ssi.list", "web", "web/empty", "web/img", "web/img/a b#$.png", "web/index.html"}));
  EXPECT_EQ(dir_entries(d.at("out")), (std::vector<std::string>{"fs.c", "fs.d"}));

  // A list that failed to load after the one in force is named too: made
  // later, it changes the result.
  ASSERT_EQ(run_tool(d.path(), {"web", "-s", "-ssi:ssi.list", "-ssi:missing.list", "-deps:out/fs.d"}).status, 0);
  EXPECT_EQ(read_file(d.at("out/fs.d")), deps_text("fsdata.c", {"ssi.list", "missing.list", "web", "web/index.html"}));
  ASSERT_EQ(run_tool(d.path(), {"web", "-s", "-ssi:missing.list", "-deps:out/fs.d"}).status, 0);
  EXPECT_EQ(read_file(d.at("out/fs.d")), deps_text("fsdata.c", {"missing.list", "web", "web/index.html"}));

  // Without subdirectories only the content directory is listed.
  ASSERT_EQ(run_tool(d.path(), {"web", "-s", "-deps:out/fs.d"}).status, 0);
  EXPECT_EQ(read_file(d.at("out/fs.d")), deps_text("fsdata.c", {"web", "web/index.html"}));
}

TEST(Deps, PathsStayWholeWhereTheQualifiedNamesAreCut)
{
  // At 251 characters only the "/" of a further level fits the walk's path.
  TempDir d;
  const std::string deep = std::string(250, 'a');
  d.mkdir("fs/" + deep + "/cut");
  ASSERT_EQ(run_tool(d.path(), {"-deps:fs.d"}).status, 0);
  EXPECT_EQ(read_file(d.at("fs.d")), deps_text("fsdata.c", {"fs", "fs/" + deep, "fs/" + deep + "/cut"}));
}

TEST(Deps, OutputOfARunIsTheSameWithAndWithoutTheOption)
{
  TempDir d;
  d.write("fs/index.html", "i");
  d.write("fs/css/site.css", "c");
  const ToolResult plain = run_tool(d.path(), {"-f:plain.c"});
  const ToolResult with = run_tool(d.path(), {"-f:with.c", "-deps:with.d"});
  ASSERT_EQ(plain.status, 0);
  ASSERT_EQ(with.status, 0);
  EXPECT_EQ(read_file(d.at("plain.c")), read_file(d.at("with.c")));
  std::string out = plain.out;
  out.replace(out.find("plain.c"), 7, "with.c");
  EXPECT_EQ(with.out, out);
}

TEST(Deps, FailedRunLeavesAnEarlierDependencyFileAlone)
{
  TempDir d;
  d.write("fs/index.html", "i");
  d.write("fsdata.d", "earlier\n");
  ASSERT_EQ(symlink("/", d.at("fs/zlink").c_str()), 0);
  const ToolResult r = run_tool(d.path(), {"-deps:fsdata.d"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(read_file(d.at("fsdata.d")), "earlier\n");
}

TEST(Deps, NameWithALineBreakEndsTheRunBeforeTheTargetIsWritten)
{
  const struct {
    const char *file; // made in the tree
    std::string arg;  // extra argument
    const char *message;
  } cases[] = {
      {"fs/a\nb.html", "", "The name \"fs/a\nb.html\" holds a line break, which a dependency file cannot hold\n"},
      {"fs/sub\r/x.html", "", "The name \"fs/sub\r\" holds a line break, which a dependency file cannot hold\n"},
      {"fs/x.html", "-f:out\n.c", "The name \"out\n.c\" holds a line break, which a dependency file cannot hold\n"},
      {"fs/a\tb.html", "", "The name \"fs/a\tb.html\" holds a tab, which a dependency file cannot hold\n"},
  };
  for (const auto &c : cases) {
    TempDir d;
    d.write(c.file, "x");
    std::vector<std::string> args = {"-deps:fsdata.d"};
    if (!c.arg.empty()) {
      args.push_back(c.arg);
    }
    const ToolResult r = run_tool(d.path(), args);
    EXPECT_EQ(r.status, 255) << c.file;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_FALSE(file_exists(d.at("fsdata.c"))) << c.file;
    EXPECT_FALSE(file_exists(d.at("out\n.c"))) << c.file;
    EXPECT_FALSE(file_exists(d.at("fsdata.d"))) << c.file;
    // Without the option such a name is converted like any other.
    EXPECT_EQ(run_tool(d.path(), {c.arg.empty() ? "-e" : c.arg}).status, 0) << c.file;
  }
}

TEST(Deps, DependencyFileThatCannotStandIsRefusedBeforeAnythingIsCreated)
{
  const std::string taken = " is the target or an intermediate file of this run; choose another name\n";
  const struct {
    std::vector<std::string> args;
    std::string message; // the whole last line
  } cases[] = {
      {{"-deps:fsdata.c"}, "Dependency file \"fsdata.c\"" + taken},
      {{"-f:out/fs.c", "-deps:out/../out/fs.c"}, "Dependency file \"out/../out/fs.c\"" + taken},
      {{"-deps:./fsdata.tmp"}, "Dependency file \"./fsdata.tmp\"" + taken},
      {{"-deps:fshdr.tmp"}, "Dependency file \"fshdr.tmp\"" + taken},
      {{"-deps:taken.d"}, "Failed to create file \"taken.d\"\n"},
      {{"-deps:nodir/x.d"}, "Failed to create file \"nodir/x.d\"\n"},
      {{"-deps:"}, "Failed to create file \"\"\n"},
  };
  for (const auto &c : cases) {
    TempDir d;
    d.write("fs/index.html", "i");
    d.mkdir("taken.d");
    d.mkdir("out");
    const ToolResult r = run_tool(d.path(), c.args);
    EXPECT_EQ(r.status, 255) << c.message;
    EXPECT_TRUE(r.out.ends_with("statically included.\r\n  Processing all files in directory fs and "
                                "subdirectories...\r\n\r\n" +
                                c.message))
        << r.out;
    EXPECT_EQ(dir_entries(d.path()), (std::vector<std::string>{"fs", "out", "taken.d"})) << c.message;
    EXPECT_TRUE(dir_entries(d.at("out")).empty()) << c.message;
  }
}

// For CMake, which splits the paths at ";" and writes "$" unescaped: such
// names, and those Make and Ninja cannot read, go through links.
TEST(Deps, LinkedNamesPointAtTheirFiles)
{
  TempDir d;
  d.write("web/a;b.js", "1");
  d.write("web/c$d.css", "2");
  d.write("web/e|f.txt", "3");
  d.write("web/g\\h.js", "5"); // CMake bends backslashes
  d.write("web/plain x.html", "4");
  ASSERT_EQ(run_tool(d.path(), {"web", "-f:out.c", "-deps:out.d", "-depslinks:links"}).status, 0);
  EXPECT_EQ(read_file(d.at("out.d")),
            deps_text("out.c", {"web", "links/1", "links/2", "links/3", "links/4", "web/plain x.html"}));
  const std::string targets[] = {"web/a;b.js", "web/c$d.css", "web/e|f.txt", "web/g\\h.js"};
  for (int n = 1; n <= 4; ++n) {
    char to[512] = {};
    ASSERT_GT(readlink(d.at("links/" + std::to_string(n)).c_str(), to, sizeof to - 1), 0);
    EXPECT_EQ(std::string(to), d.at(targets[n - 1])) << "by its absolute path";
  }
  // A second run renews the links in place; a tab still ends the run.
  ASSERT_EQ(run_tool(d.path(), {"web", "-f:out.c", "-deps:out.d", "-depslinks:links"}).status, 0);
  EXPECT_EQ(dir_entries(d.at("links")), (std::vector<std::string>{".wendrel-links", "1", "2", "3", "4"}));
  // The target cannot be linked; CMake reads its name as it stands.
  EXPECT_EQ(run_tool(d.path(), {"web", "-f:out(1).c", "-deps:out.d", "-depslinks:links"}).status, 0);
  EXPECT_EQ(run_tool(d.path(), {"web", "-f:out(1).c", "-deps:out.d"}).status, 255);
  d.write("web/g\th", "5");
  EXPECT_EQ(run_tool(d.path(), {"web", "-f:out.c", "-deps:out.d", "-depslinks:links"}).status, 255);
}

// The run would replace such a file with its own text: refused before
// anything is made, and the file stays as it was.
TEST(Deps, OutputsNeverReplaceAFileOfTheTreeAListOrANonRegularFile)
{
  const std::string tree = " is a file of the content tree; choose another name\n";
  const struct {
    std::vector<std::string> args;
    std::string message; // the whole last line
  } cases[] = {
      {{"-f:fs/page.html"}, "Target file \"fs/page.html\"" + tree},
      {{"-f:into/x.html"}, "Target file \"into/x.html\"" + tree}, // through a link
      {{"-f:fs/hand.c"}, "Target file \"fs/hand.c\"" + tree},     // no CR LF: not the preamble
      {{"-deps:fs/page.html"}, "Dependency file \"fs/page.html\"" + tree},
      {{"-f:out.c", "-deps:fs/old.d"}, "Dependency file \"fs/old.d\"" + tree}, // written for another target
      {{"-ssi:ssi.txt", "-deps:ssi.txt"},
       "Dependency file \"ssi.txt\" is an SSI list file of this run; choose another name\n"},
      {{"-ssi:missing.txt", "-deps:./missing.txt"},
       "Dependency file \"./missing.txt\" is an SSI list file of this run; choose another name\n"},
      {{"-deps:pipe"}, "Dependency file \"pipe\" exists and is no regular file; choose another name\n"},
      {{"-ssi:ssi.txt", "-f:ssi.txt"},
       "Target file \"ssi.txt\" is an SSI list file of this run; choose another name\n"},
      {{"-ssi:missing.txt", "-f:missing.txt"},
       "Target file \"missing.txt\" is an SSI list file of this run; choose another name\n"},
  };
  for (const auto &c : cases) {
    TempDir d;
    d.write("fs/page.html", "page");
    d.write("fs/sub/x.html", "x");
    d.write("fs/hand.c", "#include \"vorn/apps/fs.h\"\n");
    d.write("fs/old.d", "fsdata.c: \\\n  fs\n");
    d.write("ssi.txt", "page.html\n");
    ASSERT_EQ(symlink("fs/sub", d.at("into").c_str()), 0);
    ASSERT_EQ(mkfifo(d.at("pipe").c_str(), 0600), 0);
    const ToolResult r = run_tool(d.path(), c.args);
    EXPECT_EQ(r.status, 255) << c.message;
    EXPECT_TRUE(r.out.ends_with(c.message)) << r.out;
    EXPECT_EQ(dir_entries(d.path()), (std::vector<std::string>{"fs", "into", "pipe", "ssi.txt"})) << c.message;
    EXPECT_EQ(read_file(d.at("fs/page.html")), "page");
    EXPECT_EQ(read_file(d.at("fs/sub/x.html")), "x");
    EXPECT_EQ(read_file(d.at("ssi.txt")), "page.html\n");
    struct stat st;
    EXPECT_TRUE(stat(d.at("pipe").c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << c.message;
  }
}

// A second name of a content file outside the tree: the walk meets the
// file, and the join would write the new text into it.
TEST(Deps, AnOutputThatIsAContentFileByASecondNameEndsTheRun)
{
  const struct {
    std::string option;
    std::string message;
  } cases[] = {
      {"-f:out.c", "Target file \"out.c\" is a file of the content tree; choose another name\n"},
      {"-deps:out.d", "Dependency file \"out.d\" is a file of the content tree; choose another name\n"},
  };
  for (const auto &c : cases) {
    TempDir d;
    d.write("fs/page.html", "page");
    const std::string second = d.at(c.option.substr(c.option.find(':') + 1));
    ASSERT_EQ(link(d.at("fs/page.html").c_str(), second.c_str()), 0);
    const ToolResult r = run_tool(d.path(), {c.option});
    EXPECT_EQ(r.status, 255) << c.message;
    EXPECT_TRUE(r.out.ends_with(c.message)) << r.out;
    EXPECT_EQ(read_file(d.at("fs/page.html")), "page");
    EXPECT_EQ(read_file(second), "page");
  }
}

TEST(Deps, OutputsOfAnEarlierRunInTheTreeAreReplaced)
{
  TempDir d;
  d.write("fs/index.html", "i");
  const std::vector<std::string> args = {"-f:fs/out c.c", "-deps:fs/out.d"};
  ASSERT_EQ(run_tool(d.path(), args).status, 0);
  const ToolResult again = run_tool(d.path(), args);
  ASSERT_EQ(again.status, 0) << again.out;
  EXPECT_NE(again.out.find("Processed 1 files"), std::string::npos) << "the earlier outputs are passed over";
  EXPECT_EQ(read_file(d.at("fs/out.d")), deps_text("fs/out c.c", {"fs", "fs/index.html"}));
}

} // namespace
