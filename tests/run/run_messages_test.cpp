// The run's frame as users see it: whole standard output, status and files.
#include "support/temp_dir.h"
#include "support/tool_run.h"

#include "apps/http/wendrel/convert/deflate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace wendrel::convert;

namespace {

// The expected text comes from usage() and not from a literal, so these tests fix when it is
// printed, not its wording.
const std::string kUsage = usage();

// Spelled out byte for byte, carriage returns included, because the empty tree test compares a
// whole target with it. A change to the head of the target must be made here too.
const std::string kPreamble =
    "#include \"vorn/apps/fs.h\"\r\n"
    "#include \"vorn/def.h\"\r\n\r\n\r\n"
    "#define file_NULL (struct fsdata_file *) NULL\r\n\r\n\r\n"
    "#ifndef FS_FILE_FLAGS_HEADER_INCLUDED\r\n#define FS_FILE_FLAGS_HEADER_INCLUDED 1\r\n#endif\r\n"
    "#ifndef FS_FILE_FLAGS_HEADER_PERSISTENT\r\n#define FS_FILE_FLAGS_HEADER_PERSISTENT 0\r\n#endif\r\n"
    "/* FSDATA_FILE_ALIGNMENT: 0=off, 1=by variable, 2=by include */\r\n"
    "#ifndef FSDATA_FILE_ALIGNMENT\r\n#define FSDATA_FILE_ALIGNMENT 0\r\n#endif\r\n"
    "#ifndef FSDATA_ALIGN_PRE\r\n#define FSDATA_ALIGN_PRE\r\n#endif\r\n"
    "#ifndef FSDATA_ALIGN_POST\r\n#define FSDATA_ALIGN_POST\r\n#endif\r\n"
    "#if FSDATA_FILE_ALIGNMENT==2\r\n#include \"fsdata_alignment.h\"\r\n#endif\r\n";

// Builds the lines printed before the conversion. mode completes the sentence that begins with
// "HTTP ", and subs is false for the cases that pass -s, where the directory line ends in dots
// without naming subdirectories.
std::string run_ok(const std::string &dir, const std::string &mode, bool subs = true)
{
  return "HTTP " + mode + "\r\n  Processing all files in directory " + dir +
         (subs ? " and subdirectories...\r\n\r\n" : "...\r\n\r\n");
}

std::string done(int files)
{
  return "\r\nCreating target file...\r\n\r\n\r\nProcessed " + std::to_string(files) + " files - done.\r\n\r\n";
}

struct MessageCase {
  std::vector<std::string> args;
  int status;
  std::string out; // after the banner
};

TEST(RunMessages, WholeOutputAndStatus)
{
  const std::string v10 = "1.0 header will be statically included.";
  // An unknown argument with "-h" inside it, such as "-zz-h", still asks for the usage text, and
  // then neither the -f: line nor a message on standard error appears. Trailing slashes and
  // backslashes are cut from the directory: "fs//" becomes "fs", while "//\" shrinks to nothing
  // and is refused. An empty -f: name fails only at the target, after the conversion lines.
  const MessageCase cases[] = {
      {{"-h"}, 0, kUsage},
      {{"-?"}, 0, kUsage},
      {{"/?"}, 0, kUsage},
      {{"-s", "-zz-h", "-f:never.c"}, 0, kUsage},
      {{"-svr:x"}, 0, "Using Server-ID: \"Server: x\r\n\"\n" + run_ok("fs", v10) + done(0)},
      {{""}, 255, "Invalid path: \"\".\r\n"},
      {{"//\\"}, 255, "Invalid path: \"\".\r\n"},
      {{"missing/"}, 255, " Failed to open directory \"missing\".\r\n\r\n" + kUsage},
      {{"fs//", "-e"}, 0, run_ok("fs", "header will not be statically included.") + done(0)},
      {{"-11", "-s"}, 0, run_ok("fs", "1.1 header will be statically included.", false) + done(0)},
      {{"-f:"},
       255,
       "Writing to file \"\"\n" + run_ok("fs", v10) + "\r\nCreating target file...\r\n\r\nFailed to open file \"\"\n"},
      {{"-defl", "-x:", "-xc:a,b"},
       0,
       (wendrel::options::kDeflateBuilt ? "" : "WARNING: Deflate support is disabled\n") +
           std::string("Excluding files with extensions \r\nSkipping compression for files with extensions a,b\r\n") +
           run_ok("fs", v10) +
           (wendrel::options::kDeflateBuilt ? "\r\nDeflated 0 of 0 files: 0 bytes to 0 bytes\r\n" : "") + done(0)},
      {{"-form:string", "-form:bytes"}, 0, run_ok("fs", v10) + done(0)},
  };
  for (const MessageCase &c : cases) {
    // Each case gets a new directory, so no run meets a target left by another. "fs" stays empty,
    // which is why the good runs end in done(0).
    TempDir d;
    d.mkdir("fs");
    const ToolResult r = run_tool(d.path(), c.args);
    EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.args);
    EXPECT_EQ(r.out, banner() + c.out) << testing::PrintToString(c.args);
    EXPECT_EQ(r.err, "") << testing::PrintToString(c.args);
  }
}

// An unknown option is told on standard error, also under -q, and changes
// nothing else: output, status and target are those of the run without it.
TEST(RunMessages, UnknownOptionsChangeOnlyStandardError)
{
  // The second line is a hint for an argument that lacks the colon and value of a known option.
  // "--quiet" and "-forms:string" match no such option and get the first line alone.
  const std::string f = "wendrel: unknown option \"-f\" ignored\nwendrel: write it as -f:<filename>\n";
  const struct {
    std::vector<std::string> args, without;
    std::string err;
  } cases[] = {
      {{"--quiet", "-c"}, {"-c"}, "wendrel: unknown option \"--quiet\" ignored\n"},
      {{"-q", "-forms:string", "-deps"},
       {"-q"},
       "wendrel: unknown option \"-forms:string\" ignored\n"
       "wendrel: unknown option \"-deps\" ignored\nwendrel: write it as -deps:<filename>\n"},
      // The value is read as the content directory, as it always was.
      {{"-f", "out"}, {"out"}, f},
      {{"-q", "-f", "fs"}, {"-q", "fs"}, f},
      {{"-x", "-h"}, {"-h"}, "wendrel: unknown option \"-x\" ignored\nwendrel: write it as -x:<ext_list>\n"},
  };
  for (const auto &c : cases) {
    // Two equal trees, so neither run can meet the target that the other has written.
    TempDir with;
    TempDir without;
    for (const TempDir *d : {&with, &without}) {
      d->write("fs/a.html", "<p>");
      // One case ends up with "out" as its content directory, and a directory that cannot be
      // opened would fail the run.
      d->mkdir("out");
    }
    const ToolResult r = run_tool(with.path(), c.args);
    const ToolResult base = run_tool(without.path(), c.without);
    EXPECT_EQ(r.err, c.err) << testing::PrintToString(c.args);
    EXPECT_EQ(base.err, "") << testing::PrintToString(c.without);
    EXPECT_EQ(r.status, base.status) << testing::PrintToString(c.args);
    EXPECT_EQ(r.out, base.out) << testing::PrintToString(c.args);
    EXPECT_EQ(dir_entries(with.path()), dir_entries(without.path())) << testing::PrintToString(c.args);
    // The -h case writes no target, so there is nothing to read. A target made by one run alone
    // has already failed the comparison of the listings.
    if (file_exists(without.at("fsdata.c"))) {
      EXPECT_EQ(read_file(with.at("fsdata.c")), read_file(without.at("fsdata.c"))) << testing::PrintToString(c.args);
    }
  }
}

TEST(RunMessages, BadDeflateLevelEndsTheRunBeforeAnythingIsCreated)
{
  if (!wendrel::options::kDeflateBuilt) {
    GTEST_SKIP() << "built without libdeflate";
  }
  TempDir d;
  d.write("fs/a.html", "a");
  // 13 is the first level above the range. -f:out.c stands before it, so its line is already
  // printed when the run ends, yet the listing below may hold neither out.c nor an intermediate
  // file.
  const ToolResult r = run_tool(d.path(), {"-f:out.c", "-defl:13"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, banner() + "Writing to file \"out.c\"\n"
                              "Invalid option \"-defl:13\": use -defl or -defl:<level> with a level from 1 to 12\n");
  EXPECT_EQ(dir_entries(d.path()), std::vector<std::string>{"fs"});
}

// A serving run that cannot serve ends before converting and makes nothing.
TEST(RunMessages, ServeRefusalsAndBadPorts)
{
  const std::string bad = "\": use -serve:<port> with a port from 0 to 65535\n";
  // The first five values are no port: nothing, a word, one above 65535, a negative number, and a
  // number with a blank after it. Port 0 is valid, so the other rows are refused for the option
  // that writes a file, whether it stands before or after -serve:.
  const struct {
    std::vector<std::string> args;
    std::string out; // after the banner
  } cases[] = {
      {{"-serve:"}, "Invalid option \"-serve:" + bad},
      {{"-serve:http"}, "Invalid option \"-serve:http" + bad},
      {{"-serve:65536"}, "Invalid option \"-serve:65536" + bad},
      {{"-serve:-1"}, "Invalid option \"-serve:-1" + bad},
      {{"-serve:80 "}, "Invalid option \"-serve:80 " + bad},
      {{"-f:out.c", "-serve:0"}, "Writing to file \"out.c\"\nRefused -f: with -serve:, which writes no file\n"},
      {{"-serve:0", "-deps:fsdata.d"}, "Refused -deps: with -serve:, which writes no file\n"},
      {{"-serve:0", "-depslinks:links"}, "Refused -depslinks: with -serve:, which writes no file\n"},
      {{"-serve:0", "-report:r.json"}, "Refused -report: with -serve:, which writes no file\n"},
  };
  for (const auto &c : cases) {
    TempDir d;
    d.write("fs/a.html", "a");
    const ToolResult r = run_tool(d.path(), c.args);
    EXPECT_EQ(r.status, 255) << testing::PrintToString(c.args);
    EXPECT_EQ(r.out, banner() + c.out) << testing::PrintToString(c.args);
    EXPECT_EQ(dir_entries(d.path()), std::vector<std::string>{"fs"}) << testing::PrintToString(c.args);
  }
}

// Runs that print no banner, or stop before creating anything.
TEST(RunMessages, QuietVersionAndRefusedContentTypes)
{
  const std::string version = std::string("wendrel ") + WENDREL_VERSION + "\n";
  const std::string refused = "Refused -mime: entry \"svg\": expected <ext>=<type>\n";
  // The rows add the banner themselves, because -q and a lone --version drop it. -q counts
  // wherever it stands: {"-mime:svg", "-q"} is refused without a banner although the bad value
  // comes first. A refused value also wins over a later -h.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out; // whole
    // Looks at the default name only: the run with -f:out.c succeeds and still expects false.
    bool target;     // fsdata.c written
    // True just for the empty -f: name, where the conversion is over by the time the target fails
    // to open and the intermediate file stays behind.
    bool tmp;        // intermediate files left
  } cases[] = {
      {{"-q"}, 0, "", true, false},
      {{"-q", "-svr:x", "-f:out.c", "-x:a", "-xc:b"}, 0, "", false, false},
      {{"-q", "missing"}, 255, " Failed to open directory \"missing\".\r\n\r\n" + kUsage, false, false},
      {{"-f:", "-q"}, 255, "Failed to open file \"\"\n", false, true},
      {{"-q", "-ssi:none"}, 0, "Failed to load list of SSI files from \"none\"\n", true, false},
      {{"-q", "-h"}, 0, kUsage, false, false},
      {{"--version"}, 0, version, false, false},
      {{"-v"}, 0, version, false, false},
      // Beside other arguments it is ignored: a build rule's flags cannot stop the run.
      {{"-s", "-v", "-q"}, 0, "", true, false},
      {{"-q", "--version"}, 0, "", true, false},
      {{"-mime:svg", "--version"}, 255, banner() + refused, false, false},
      {{"/?", "--version"}, 0, banner() + kUsage, false, false},
      {{"-svr:x", "-mime:svg", "-h"}, 255, banner() + "Using Server-ID: \"Server: x\r\n\"\n" + refused, false, false},
      {{"-mime:svg", "-q"}, 255, refused, false, false},
      {{"-svr:x\r\nSet-Cookie: a=b"},
       255,
       banner() + "Refused -svr: value: it may not hold control characters\n",
       false,
       false},
  };
  for (const auto &c : cases) {
    TempDir d;
    d.mkdir("fs");
    const ToolResult r = run_tool(d.path(), c.args);
    EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.args);
    EXPECT_EQ(r.out, c.out) << testing::PrintToString(c.args);
    EXPECT_EQ(file_exists(d.at("fsdata.c")), c.target) << testing::PrintToString(c.args);
    EXPECT_EQ(file_exists(d.at("fsdata.tmp")), c.tmp) << testing::PrintToString(c.args);
    EXPECT_EQ(r.err, "") << testing::PrintToString(c.args);
  }
}

TEST(RunMessages, GivenContentTypesReachTheHeaders)
{
  TempDir d;
  d.write("fs/a.svg", "<svg/>");
  d.write("fs/b.html", "<p>");
  d.write("fs/c.xyz", "?");
  // The type given for html replaces the bare text/html used without the option. xyz is given
  // none, so it falls back to text/plain and is the one file with a warning.
  const ToolResult r = run_tool(d.path(), {"-q", "-mime:svg=image/svg+xml", "-mime:html=text/html; charset=utf-8"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "/c.xyz: failed to get file type for extension \"xyz\", using default.\n");
  const std::string out = read_file(d.at("fsdata.c"));
  // The count covers the whole header line and the blank line after it: "Content-Type: " has 14
  // characters, "image/svg+xml" 13 and the two line breaks 4, together 31. The html type has 24
  // characters, hence 42, and "text/plain" has 10, hence 28.
  EXPECT_NE(out.find("/* \"Content-Type: image/svg+xml\r\n\r\n\" (31 bytes) */\r\n"), std::string::npos);
  EXPECT_NE(out.find("/* \"Content-Type: text/html; charset=utf-8\r\n\r\n\" (42 bytes) */\r\n"), std::string::npos);
  EXPECT_NE(out.find("/* \"Content-Type: text/plain\r\n\r\n\" (28 bytes) */\r\n"), std::string::npos);
}

// Without -q the "processing" line before it names the file; under -q, where
// that line is left out, the warning names the file itself.
TEST(RunMessages, TypeWarningsNameTheirFileUnderQuiet)
{
  TempDir d;
  d.write("fs/sub/c.xyz", "?");
  d.write("fs/sub/d.", "?");
  const std::string xyz = "failed to get file type for extension \"xyz\", using default.\n";
  const std::string dot = "failed to get extension for file \"d.\", using default.\n";
  const ToolResult loud = run_tool(d.path(), {"-s", "fs/sub"});
  // Names are shown from the content directory, so /c.xyz here is /sub/c.xyz in the next run,
  // which converts all of fs. "/d...." is the name "d." and the three dots that end the line.
  EXPECT_EQ(loud.out, banner() + run_ok("fs/sub", "1.0 header will be statically included.", false) +
                          "processing /c.xyz...\r\n" + xyz + "processing /d....\r\n" + dot + done(2));
  const ToolResult quiet = run_tool(d.path(), {"-q"});
  EXPECT_EQ(quiet.out, "/sub/c.xyz: " + xyz + "/sub/d.: " + dot);
  EXPECT_EQ(quiet.status, 0);
}

TEST(RunMessages, UnknownOutputFormEndsTheRunBeforeAnythingIsCreated)
{
  // Read like any option value: a "-h" inside it asks for no usage text.
  for (const char *value : {"", "String", "bytes ", "string-h", "zip"}) {
    TempDir d;
    d.mkdir("fs");
    // The value must match exactly: a capital letter, a trailing blank or an empty value is
    // refused. -f:never.c stands after it, so no "Writing to file" line is expected.
    const ToolResult r = run_tool(d.path(), {"-s", std::string("-form:") + value, "-f:never.c"});
    EXPECT_EQ(r.status, 255) << value;
    EXPECT_EQ(r.out, banner() + "Unknown output form \"" + value + "\": use -form:bytes or -form:string\n") << value;
    for (const char *name : {"fsdata.tmp", "fshdr.tmp", "never.c", "fsdata.c"}) {
      EXPECT_FALSE(file_exists(d.at(name))) << value << ": " << name;
    }
  }
}

TEST(RunMessages, EmptyTreeGivesPreambleAndTrailerOnly)
{
  TempDir d;
  d.mkdir("fs");
  const ToolResult r = run_tool(d.path(), {});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(d.at("fsdata.c")),
            kPreamble + "\r\n\r\n#define FS_ROOT file_NULL\r\n#define FS_NUMFILES 0\r\n\r\n");
  EXPECT_FALSE(file_exists(d.at("fsdata.tmp")));
  EXPECT_FALSE(file_exists(d.at("fshdr.tmp")));
}

TEST(RunMessages, StartDirectoryPathOf256CharactersCannotBeRead)
{
  TempDir d;
  // Exactly 256 characters as getcwd gives them: links resolved.
  std::string deep = std::filesystem::canonical(d.path()).string();
  // Leaves at least 57 characters to fill. A base path too close to 256 could not be extended to
  // the exact length.
  ASSERT_LT(deep.size(), 200u);
  while (deep.size() < 256) {
    // Never a rest of one character, which no further level could fill.
    const std::size_t rest = 256 - deep.size();
    // Each level adds a slash and step characters, at most 200 to stay below the usual limit of
    // 255 for one name. From 20 characters the rest is 236: a step of 200 gives 221, then 34 gives
    // 256. From 54 the rest is 202 and a step of 200 would leave one character, so 199 gives 254
    // and then 1 gives 256.
    const std::size_t step = rest - 1 > 200 ? (rest - 201 == 1 ? 199 : 200) : rest - 1;
    deep.append("/").append(step, 'd');
  }
  ASSERT_EQ(deep.size(), 256u);
  // The content directory exists, so only the length of the working directory can fail the run.
  // getcwd also stores an ending null, which makes 257 bytes for this path.
  std::filesystem::create_directories(deep + "/fs");
  const ToolResult r = run_tool(deep, {});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, banner() + "Unable to get current dir.\r\n");
}

} // namespace
