// The walk as users see it: its messages, its order and what it converts.
#include "support/fake_tree.h"
#include "support/in_process.h"
#include "support/reference.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

#include "apps/http/wendrel/walk/walk.h"

#include "apps/http/wendrel/encode/byte_list.h"

#include "apps/http/wendrel/base/fatal.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

using namespace wendrel::base;
using namespace wendrel::encode;
using namespace wendrel::walk;

namespace {

// The lines of the walk: from the first "processing" or "skipping" or
// "WARNING" line to the "Creating target file" line.
std::string walk_lines(const std::string &out)
{
  // The walk's lines begin after the first blank line that follows the heading; the 4 skips that
  // "\r\n\r\n". Both marks must be in the output, so use this only on runs that got as far as
  // creating the target file.
  const std::size_t start = out.find("\r\n\r\n", out.find("  Processing all files")) + 4;
  // The match includes the empty line's "\r\n", so the last walk line keeps its own line end and
  // nothing more.
  const std::size_t end = out.find("\r\nCreating target file");
  return out.substr(start, end - start);
}

TEST(Walk, SubdirectoriesFirstThenFilesInByteOrder)
{
  // The files are added in an order that differs from the expected one, so the result shows the
  // walk's order and not that of adding.
  FakeTree tree;
  tree.file("fs/index.html", "i");
  tree.file("fs/about.html", "a");
  tree.file("fs/img/logo.png", "p");
  tree.file("fs/css/site.css", "c");
  const FakeWalk r = walk_fake_tree(tree, {});
  EXPECT_EQ(r.out, "processing subdirectory /css/...\r\n"
                   "processing /css/site.css...\r\n"
                   "processing subdirectory /img/...\r\n"
                   "processing /img/logo.png...\r\n"
                   "processing /about.html...\r\n"
                   "processing /index.html...\r\n");
  EXPECT_EQ(r.files, 4);
  EXPECT_EQ(r.last_file_var, "_index_html") << "the last file of the content directory is FS_ROOT";
  // Each directory the walk opened must be closed again by the time it ends.
  EXPECT_EQ(tree.open_handles(), 0u);
}

TEST(Walk, NamesDotsLinksAndIntermediateFiles)
{
  TempDir d;
  d.write("fs/b.txt", "b");
  d.write("fs/B.txt", "B");
  d.write("fs/\xc3\xa9.txt", "e");
  d.write("fs/.hidden", "h");
  // A directory whose name starts with a dot is not entered, while the file .hidden is converted
  // like others.
  d.write("fs/.git/config", "never");
  // fsdata.tmp and fshdr.tmp are skipped by name in subdirectories too. keep.tmp shows that the
  // .tmp ending alone is no reason to skip.
  d.write("fs/sub/fsdata.tmp", "skip");
  d.write("fs/sub/fshdr.tmp", "skip");
  d.write("fs/sub/keep.tmp", "k");
  d.mkdir("fs/empty");
  d.write("fs/target/t.txt", "t");
  // A link's target is relative to the directory holding the link, so "target" here means
  // fs/target.
  ASSERT_EQ(symlink("target", d.at("fs/dirlink").c_str()), 0);
  ASSERT_EQ(symlink("b.txt", d.at("fs/filelink").c_str()), 0);
  const ToolResult r = run_tool(d.path(), {"-e"});
  ASSERT_EQ(r.status, 255) << "a link to a directory is no regular file: " << r.out;
  // The link is not entered as a subdirectory. It is taken for a file, announced as one, and ends
  // the run when it cannot be opened.
  EXPECT_NE(r.out.find("processing /dirlink...\r\nFailed to open file \"dirlink\"\n"), std::string::npos) << r.out;

  // With the directory link gone the next run can finish; the link to a file stays and is
  // converted under its own name.
  ASSERT_EQ(unlink(d.at("fs/dirlink").c_str()), 0);
  const ToolResult ok = run_tool(d.path(), {"-e"});
  ASSERT_EQ(ok.status, 0) << ok.out;
  // Bytes compare as unsigned values: "." (0x2e), "B" (0x42), "b" (0x62), "f" (0x66), then 0xc3.
  // Compared as signed chars, the last name would come first. The empty directory is still
  // announced.
  EXPECT_EQ(walk_lines(ok.out), "processing subdirectory /empty/...\r\n"
                                "processing subdirectory /sub/...\r\n"
                                "processing /sub/keep.tmp...\r\n"
                                "processing subdirectory /target/...\r\n"
                                "processing /target/t.txt...\r\n"
                                "processing /.hidden...\r\n"
                                "processing /B.txt...\r\n"
                                "processing /b.txt...\r\n"
                                "processing /filelink...\r\n"
                                "processing /\xc3\xa9.txt...\r\n");
  const std::string out = read_file(d.at("fsdata.c"));
  EXPECT_NE(out.find("/* raw file data (1 bytes) */\r\n0x62,};"), std::string::npos) << "a file link is read";
}

TEST(Walk, WithoutSubdirectoriesOnlyTopFilesAndExcludedOnesAreAnnounced)
{
  FakeTree tree;
  tree.file("fs/a.png", "p");
  tree.file("fs/b.html", "h");
  tree.file("fs/png/c.png", "p");
  tree.file("fs/png/d.txt", "t");
  // -x:png goes by a file's extension. With -s the directory png is not even announced; in the
  // second run it is entered despite its name, and only the png file in it is skipped.
  FakeWalk r = walk_fake_tree(tree, {"-e", "-s", "-x:png"});
  EXPECT_EQ(r.out, "skipping /a.png by exclude list (-x option)...\r\nprocessing /b.html...\r\n");
  r = walk_fake_tree(tree, {"-e", "-x:png"});
  EXPECT_EQ(r.out, "processing subdirectory /png/...\r\n"
                   "skipping /png/c.png by exclude list (-x option)...\r\n"
                   "processing /png/d.txt...\r\n"
                   "skipping /a.png by exclude list (-x option)...\r\n"
                   "processing /b.html...\r\n");
  // Only converted files count, d.txt and b.html; the two skipped ones do not.
  EXPECT_EQ(r.files, 2);
}

TEST(Walk, StartDirectoryAsContentSkipsTheIntermediateFilesAndItsOwnTarget)
{
  TempDir d;
  d.write("page.html", "p");
  // With "." as content the output fsdata.c lands inside the tree being walked, so a second run
  // finds the first run's result there.
  const ToolResult first = run_tool(d.path(), {".", "-e"});
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(walk_lines(first.out), "processing /page.html...\r\n");
  const std::string target = read_file(d.at("fsdata.c"));
  // The previous output is not converted into the new one.
  const ToolResult second = run_tool(d.path(), {"./", "-e"});
  EXPECT_EQ(walk_lines(second.out), "processing /page.html...\r\n");
  // The trailing slash of "./" is dropped before the name is printed.
  EXPECT_NE(second.out.find("Processing all files in directory . and"), std::string::npos);
  // The same content must give the same output byte for byte, however the start directory was
  // written.
  EXPECT_EQ(read_file(d.at("fsdata.c")), target);
  // Reached through a link, it is the same file; another target is content.
  d.mkdir("out");
  // The link leads from out/ back to the top fsdata.c, so writing to out/link.c would replace that
  // file. -s keeps out/ itself from being walked in these runs.
  ASSERT_EQ(symlink("../fsdata.c", d.at("out/link.c").c_str()), 0);
  const ToolResult linked = run_tool(d.path(), {".", "-e", "-s", "-f:out/link.c"});
  EXPECT_EQ(walk_lines(linked.out), "processing /page.html...\r\n");
  // Now the output goes elsewhere, so fsdata.c is an ordinary file and is converted.
  const ToolResult other = run_tool(d.path(), {".", "-e", "-s", "-f:out/other.c"});
  EXPECT_EQ(walk_lines(other.out), "processing /fsdata.c...\r\nprocessing /page.html...\r\n");
  // So is a dependency file of an earlier run.
  ASSERT_EQ(run_tool(d.path(), {".", "-e", "-s", "-deps:page.d"}).status, 0);
  // The run before left page.d in the content directory; this one must convert neither it nor
  // fsdata.c.
  const ToolResult with_deps = run_tool(d.path(), {".", "-e", "-s", "-deps:page.d"});
  EXPECT_EQ(walk_lines(with_deps.out), "processing /page.html...\r\n");
}

TEST(Walk, PathLengthLimits)
{
  TempDir d;
  // Levels of 50 characters: /x50 five times is 255, past the 252 of the
  // subdirectory path.
  const std::string level(49, 'x');
  std::string rel = "fs";
  for (int i = 0; i < 5; ++i) {
    rel += "/" + level + std::to_string(i);
  }
  d.mkdir(rel + "/below");
  d.write(rel + "/f", "f");
  const ToolResult r = run_tool(d.path(), {"-e"});
  ASSERT_EQ(r.status, 255) << r.out;
  std::string sub;
  std::string expected;
  for (int i = 0; i < 5; ++i) {
    // The first four levels are 51, 102, 153 and 204 characters long, so substr changes nothing
    // there. Only the fifth, at 255, loses its last three.
    sub += "/" + level + std::to_string(i);
    expected += "processing subdirectory " + sub.substr(0, 252) + "/...\r\n";
  }
  // The fifth level is cut to 252 characters, so nothing below it fits,
  // and a directory left out ends the run.
  expected += "WARNING: cannot process sub due to path length restrictions: \"" + sub.substr(0, 252) + "/below\"\n";
  // The rest of the output is compared whole, so it also shows that the file f is not reached:
  // subdirectories come first, and the warning about "below" ends the run.
  EXPECT_EQ(r.out.substr(r.out.find("processing subdirectory")), expected);
}

TEST(Walk, OnlyTheSlashFitsAt251Characters)
{
  TempDir d;
  std::string rel = "fs";
  std::string sub;
  // Four levels of 51 characters with their slash make 204, and the fifth adds 43, which gives
  // 247. "/abc" then brings the path to 251, one short of the 252 limit.
  for (int i = 0; i < 5; ++i) {
    const std::string level = std::string(i < 4 ? 49 : 41, 'y') + std::to_string(i);
    rel += "/" + level;
    sub += "/" + level;
  }
  ASSERT_EQ(sub.size(), 247u);
  rel += "/abc"; // curSubdir 251 characters
  sub += "/abc";
  d.write(rel + "/deeper/x", "x");
  ToolResult r = run_tool(d.path(), {"-e"});
  ASSERT_EQ(r.status, 255) << r.out;
  // Of "/deeper" only the slash fits, so the path shown ends in "/" and the message adds another.
  // The directory is still entered, and it is the file x in it that ends the run.
  EXPECT_TRUE(r.out.ends_with("processing subdirectory " + sub + "//...\r\nprocessing " + sub +
                              "//x...\r\nFile name too long: \"" + sub + "//x\"\n"))
      << r.out;
  // Subdirectories are handled before files, so "deepest" is met before x, and the run now ends
  // with the warning about the path instead of the file name error.
  d.mkdir(rel + "/deeper/deepest");
  r = run_tool(d.path(), {"-e"});
  ASSERT_EQ(r.status, 255) << r.out;
  EXPECT_TRUE(r.out.ends_with("processing subdirectory " + sub +
                              "//...\r\n"
                              "WARNING: cannot process sub due to path length restrictions: \"" +
                              sub + "//deepest\"\n"))
      << r.out;
}

// A data stream that changes the tree once, when a given text is written to
// it: the moment the walk converts a given file.
class ChangingSink : public wendrel::output::StringSink {
public:
  ChangingSink(std::string marker, std::function<void()> change)
      : marker_(std::move(marker)), change_(std::move(change))
  {
  }
  bool try_write(const char *data, std::size_t len) override
  {
    // The marker must lie within a single write; one split over two writes is not seen. The change
    // runs before the text is passed on, so the tree is already altered when the walk goes on.
    if (change_ && std::string_view(data, len).find(marker_) != std::string_view::npos) {
      change_();
      // Clearing the function makes the change happen once, even if the marker is written again.
      change_ = nullptr;
    }
    return wendrel::output::StringSink::try_write(data, len);
  }

private:
  std::string marker_;
  std::function<void()> change_;
};

// error is empty when the walk ended normally. data holds what was written up to the end, also
// after a Fatal.
struct WalkResult {
  std::string data, error;
};

// Walks tree/fs in this process; the tree changes while /a/x.txt is converted.
WalkResult walk_changing(const TempDir &tree, std::function<void()> change)
{
  ChangingSink data("/a/x.txt", std::move(change));
  wendrel::output::StringSink records;
  RunConfig config;
  config.content_dir = tree.at("fs");
  config.settings.includeHttpHeader = 0;
  RunState state;
  WalkResult r;
  // The progress lines are captured and dropped. The Fatal is caught inside the lambda, so it does
  // not pass through capture_stdout.
  capture_stdout([&] {
    try {
      process_sub(wendrel::sys::system_tree(), open_content_dir(wendrel::sys::system_tree(), config), data, records,
                  config, state);
    } catch (const Fatal &f) {
      r.error = f.what();
    }
  });
  r.data = data.text();
  return r;
}

// Returns "" on success and the old name on failure, so a failed EXPECT_EQ against "" shows which
// move went wrong.
std::string moved(const TempDir &d, const char *from, const char *to)
{
  return std::rename(d.at(from).c_str(), d.at(to).c_str()) == 0 ? "" : from;
}

TEST(Walk, ATreeChangedDuringTheWalkCannotLeadItOutside)
{
  struct Case {
    const char *what;
    std::function<void(const TempDir &)> change;
    std::string error; // empty: the walk ends normally
  };
  // a comes before b in byte order, so a change made while /a/x.txt is converted falls before the
  // walk enters b. Putting a real directory in b's place is refused just like a link or a file:
  // the name alone is not enough, it must be the same directory.
  const Case cases[] = {
      {"b swapped for a link to outside",
       [](const TempDir &d) {
         // The old directory has to be moved away first, since symlink fails when the name is
         // taken.
         EXPECT_EQ(moved(d, "fs/b", "b_old"), "");
         EXPECT_EQ(symlink("../outside", d.at("fs/b").c_str()), 0);
       },
       "Directory changed during the run: \"/b\"\n"},
      {"b swapped for another directory",
       [](const TempDir &d) {
         EXPECT_EQ(moved(d, "fs/b", "b_old"), "");
         EXPECT_EQ(moved(d, "outside", "fs/b"), "");
       },
       "Directory changed during the run: \"/b\"\n"},
      {"b swapped for a file",
       [](const TempDir &d) {
         EXPECT_EQ(moved(d, "fs/b", "b_old"), "");
         d.write("fs/b", "f");
       },
       "Directory changed during the run: \"/b\"\n"},
      {"a moved outside while the walk is in it",
       [](const TempDir &d) { EXPECT_EQ(moved(d, "fs/a", "outside/a"), ""); }, ""},
  };
  for (const Case &c : cases) {
    TempDir d;
    d.write("fs/a/x.txt", "x");
    d.write("fs/b/y.txt", "y");
    d.write("fs/z.txt", "z");
    d.write("outside/secret.txt", "s");
    // Has the same name as the tree's own z.txt but other content, so the last check can tell
    // which of the two was read.
    d.write("outside/z.txt", "s");
    const WalkResult r = walk_changing(d, [&] { c.change(d); });
    EXPECT_EQ(r.error, c.error) << c.what;
    EXPECT_EQ(r.data.find("secret"), std::string::npos) << c.what;
    if (c.error.empty()) {
      // Back in fs, not in outside: b and z are the tree's own.
      EXPECT_NE(r.data.find("/* /b/y.txt "), std::string::npos) << c.what;
      // 0x7a is "z", the content of fs/z.txt; outside/z.txt would give 0x73. Once a sits in
      // outside, going up by ".." would lead there, so this shows that the walk returns to the fs
      // it started from.
      EXPECT_NE(r.data.find("/* raw file data (1 bytes) */\r\n0x7a,};"), std::string::npos) << c.what;
    }
  }
}

} // namespace
