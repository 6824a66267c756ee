// Making the target: its failures are loud and leave no truncated target.
#include "support/temp_dir.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace {

void content(const TempDir &d)
{
  d.write("fs/page.txt", std::string(3000, 'p'));
}

// An output of an earlier run, by its first line.
constexpr const char *kEarlier = "#include \"vorn/apps/fs.h\"\r\nold";

// The walk's line is 25 characters long with its CR LF, so the cut falls right behind it. That
// line has to be in the output; the banner and settings before it are dropped.
std::string tail_after_walk(const std::string &out)
{
  return out.substr(out.find("processing /page.txt...\r\n") + 25);
}

// Written into, a FIFO would hold the run until read and a device take the
// text; both are refused before anything is made, as for -deps:.
TEST(Join, RefusesAFifoOrDeviceAsTarget)
{
  for (const char *target : {"/dev/full", "/dev/null", "pipe"}) {
    TempDir d;
    content(d);
    ASSERT_EQ(mkfifo(d.at("pipe").c_str(), 0600), 0);
    const ToolResult r = run_tool(d.path(), {"-q", std::string("-f:") + target});
    EXPECT_EQ(r.status, 255) << target;
    EXPECT_EQ(r.out,
              std::string("Target file \"") + target + "\" exists and is no regular file; choose another name\n");
    EXPECT_FALSE(file_exists(d.at("fsdata.tmp"))) << target;
    struct stat st;
    EXPECT_TRUE(stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode)) << "/dev/full is no longer a device";
  }
}

TEST(Join, ATargetThatCannotBeWrittenWholeLeavesTheEarlierOneOrNone)
{
  TempDir ref;
  content(ref);
  ASSERT_EQ(run_tool(ref.path(), {"-e"}).status, 0);
  const std::string whole = read_file(ref.at("fsdata.c"));
  const long data_size = static_cast<long>(whole.find("const struct fsdata_file"));
  // A target renamed onto stays as it was until the new one is whole; one
  // written into (here by its second name) cannot, and is removed.
  const struct {
    const char *what;
    bool earlier, second_name;
    const char *left;
  } cases[] = {
      {"no earlier target", false, false, nullptr},
      {"earlier target", true, false, "old"},
      {"earlier target with two names", true, true, nullptr},
  };
  for (const auto &c : cases) {
    TempDir d;
    content(d);
    if (c.earlier) {
      // Only an earlier output may have a second name.
      d.write("out.c", c.second_name ? kEarlier : "old");
    }
    if (c.second_name) {
      ASSERT_EQ(link(d.at("out.c").c_str(), d.at("other.c").c_str()), 0);
    }
    // Each intermediate file fits the limit; the target made of both does not.
    const ToolResult r = run_tool(d.path(), {"-e", "-f:out.c"}, data_size + 10);
    EXPECT_EQ(r.status, 255) << c.what;
    EXPECT_EQ(tail_after_walk(r.out), "\r\nCreating target file...\r\n\r\nFailed to write file \"out.c\"\n") << c.what;
    EXPECT_EQ(file_exists(d.at("out.c")), c.left != nullptr) << c.what;
    if (c.left != nullptr) {
      EXPECT_EQ(read_file(d.at("out.c")), c.left) << c.what;
    }
    EXPECT_EQ(read_file(d.at("fsdata.tmp")) + read_file(d.at("fshdr.tmp")), whole)
        << "intermediate files stay, " << c.what;
  }
}

// Whether the target is renamed onto or written into, the result is the
// same bytes under the name given, with what the earlier target had: its
// mode, its other names, the file a link names.
TEST(Join, EveryKindOfEarlierTargetEndsWithTheNewBytesAndKeepsItsKind)
{
  TempDir ref;
  content(ref);
  ASSERT_EQ(run_tool(ref.path(), {}).status, 0);
  const std::string expected = read_file(ref.at("fsdata.c"));
  const mode_t mask = umask(022);
  umask(mask);
  const struct {
    const char *what;
    std::function<void(const TempDir &)> make;
    mode_t mode;
  } cases[] = {
      {"none", [](const TempDir &) {}, 0666 & ~mask},
      {"regular 0640",
       [](const TempDir &d) {
         d.write("t.c", "old");
         chmod(d.at("t.c").c_str(), 0640);
       },
       0640},
      {"read-only",
       [](const TempDir &d) {
         d.write("t.c", "old");
         chmod(d.at("t.c").c_str(), 0444);
       },
       0444},
      {"two names",
       [](const TempDir &d) {
         d.write("t.c", kEarlier);
         link(d.at("t.c").c_str(), d.at("other.c").c_str());
       },
       0},
      {"link",
       [](const TempDir &d) {
         d.write("real.c", "old");
         symlink("real.c", d.at("t.c").c_str());
       },
       0},
  };
  for (const auto &c : cases) {
    TempDir d;
    content(d);
    c.make(d);
    const bool writable = access(d.at("t.c").c_str(), W_OK) == 0 || !file_exists(d.at("t.c"));
    const ToolResult r = run_tool(d.path(), {"-f:t.c"});
    if (!writable) {
      // Not for this user to write: refused as before, never replaced.
      EXPECT_EQ(r.status, 255) << c.what;
      EXPECT_EQ(read_file(d.at("t.c")), "old") << c.what;
      continue;
    }
    ASSERT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(read_file(d.at("t.c")), expected) << c.what;
    struct stat st;
    ASSERT_EQ(lstat(d.at("t.c").c_str(), &st), 0);
    if (c.mode != 0) {
      EXPECT_EQ(st.st_mode & 07777, c.mode) << c.what;
    }
    if (file_exists(d.at("other.c"))) {
      EXPECT_EQ(read_file(d.at("other.c")), expected) << "the other name, " << c.what;
    }
    if (file_exists(d.at("real.c"))) {
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.what;
      EXPECT_EQ(read_file(d.at("real.c")), expected) << "the file the link names, " << c.what;
    }
    EXPECT_FALSE(file_exists(d.at("fsdata.tmp")) || file_exists(d.at("fshdr.tmp"))) << c.what;
  }
}

TEST(Join, IntermediateFilesThatCannotBeWrittenEndTheRun)
{
  TempDir d;
  content(d);
  d.write("fsdata.c", "old");
  // 600 bytes are too few even for fsdata.tmp, so the run ends before it prints the "Creating
  // target file" line.
  const ToolResult r = run_tool(d.path(), {"-e"}, 600);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(tail_after_walk(r.out), "Failed to write file \"fsdata.tmp\"\n");
  EXPECT_EQ(read_file(d.at("fsdata.c")), "old") << "the earlier target is untouched";
}

TEST(Join, RefusesAnIntermediateFileAsTarget)
{
  // Every way of naming one: as it is, relative, absolute, by link, by hard link.
  for (const std::string target : {"fsdata.tmp", "./fshdr.tmp", "../d/fsdata.tmp", "ABS", "link", "hardlink"}) {
    // The run gets a directory d of its own below the temporary root, so that ../d/fsdata.tmp
    // leads back into it.
    TempDir root;
    root.write("d/fs/page.txt", std::string(3000, 'p'));
    const std::string dir = root.at("d");
    std::string name = target;
    if (target == "ABS") {
      name = dir + "/fsdata.tmp";
    } else if (target == "link") {
      ASSERT_EQ(symlink("fshdr.tmp", root.at("d/link").c_str()), 0);
    } else if (target == "hardlink") {
      // A hard link needs an existing file. It shares the inode but not the path, so comparing
      // resolved paths alone would miss it.
      root.write("d/fsdata.tmp", "");
      ASSERT_EQ(link(root.at("d/fsdata.tmp").c_str(), root.at("d/hardlink").c_str()), 0);
    }
    const ToolResult r = run_tool(dir, {"-e", "-f:" + name});
    EXPECT_EQ(r.status, 255) << target;
    EXPECT_EQ(tail_after_walk(r.out), "\r\nCreating target file...\r\n\r\nTarget file \"" + name +
                                          "\" is an intermediate file of this run; choose another target\n");
    EXPECT_NE(read_file(dir + "/fsdata.tmp").find("raw file data (3000 bytes)"), std::string::npos) << target;
    EXPECT_NE(read_file(dir + "/fshdr.tmp").find("#define FS_NUMFILES 1"), std::string::npos) << target;
  }
}

TEST(Join, TargetIsTheDataStreamThenTheRecordStream)
{
  TempDir d;
  content(d);
  d.mkdir("out");
  const ToolResult r = run_tool(d.path(), {"-f:out/t.c"});
  ASSERT_EQ(r.status, 0);
  const std::string t = read_file(d.at("out/t.c"));
  EXPECT_EQ(t.find("#include \"vorn/apps/fs.h\"\r\n"), 0u);
  EXPECT_LT(t.find("/* raw file data"), t.find("const struct fsdata_file"));
  // With one file the root is that file's record; /page.txt gives file__page_txt, the slash and
  // the dot each becoming an underscore.
  EXPECT_TRUE(t.ends_with("}};\r\n\r\n#define FS_ROOT file__page_txt\r\n#define FS_NUMFILES 1\r\n\r\n"));
}

} // namespace
