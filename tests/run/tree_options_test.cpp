// The options that choose paths and costs, as users run them: -exclude:,
// -dotdirs:, -alias:, -max:, -report: and SOURCE_DATE_EPOCH with -m.
#include "support/temp_dir.h"
#include "support/tool_run.h"

#include "apps/http/wendrel/deps/deps.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace wendrel::deps;

namespace {

// Sets SOURCE_DATE_EPOCH for the runs of its lifetime.
class EpochGuard {
public:
  explicit EpochGuard(const char *value) { setenv("SOURCE_DATE_EPOCH", value, 1); }
  // Unsets the variable instead of putting back an earlier value, so guards must not be nested.
  ~EpochGuard() { unsetenv("SOURCE_DATE_EPOCH"); }
  // The destructor of a copy would unset the variable while the first guard is still in use.
  EpochGuard(const EpochGuard &) = delete;
  EpochGuard &operator=(const EpochGuard &) = delete;
};

// A failed ASSERT_EQ leaves only this helper, which must return void for it; the calling test goes
// on.
void set_time(const std::string &path, long long sec)
{
  const timeval times[2] = {{static_cast<time_t>(sec), 0}, {static_cast<time_t>(sec), 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0);
}

// Returns the first such header in the target, or an empty string if there is none. at + 4 steps
// over the comment opening, the blank and the quote. The 44 characters are "Last-Modified: " with
// 15 and a date such as "Tue, 14 Nov 2023 22:13:20 GMT" with 29.
std::string last_modified(const std::string &target)
{
  const std::string text = read_file(target);
  const std::size_t at = text.find("/* \"Last-Modified: ");
  return at == std::string::npos ? "" : text.substr(at + 4, 44);
}

TEST(TreeOptions, ExcludedAndDotPathsAreNeverListedOrOpened)
{
  TempDir d;
  d.write("fs/index.html", "i");
  d.write("fs/app.js.map", "m");
  d.write("fs/docs/a.md", "a");
  d.write("fs/js/app.js", "j");
  d.write("fs/js/app.js.map", "m");
  d.write("fs/.well-known/security.txt", "s");
  d.write("fs/.git/config", "g");
  // Opened, a FIFO would be refused as no regular file.
  ASSERT_EQ(mkfifo(d.at("fs/js/pipe.map").c_str(), 0600), 0);
  // The second -exclude: matches no file here and must add to the first, whose patterns still have
  // to hold. .git is covered by no pattern; it is left out because -dotdirs: does not name it.
  // *.map has no slash and applies in subdirectories too.
  const ToolResult r =
      run_tool(d.path(), {"-exclude:/docs/**,*.map", "-dotdirs:.well-known", "-deps:fs.d", "-exclude:/.well-known/x"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("skipping /docs/ by exclude pattern \"/docs/**\" (-exclude: option)...\r\n"
                       "processing subdirectory /js/...\r\n"
                       "processing /js/app.js...\r\n"
                       "skipping /js/app.js.map by exclude pattern \"*.map\" (-exclude: option)...\r\n"
                       "skipping /js/pipe.map by exclude pattern \"*.map\" (-exclude: option)...\r\n"),
            std::string::npos)
      << r.out;
  // Subdirectories come before the files of their parent. A skipped directory such as fs/docs does
  // not appear even as a directory.
  EXPECT_EQ(read_file(d.at("fs.d")), deps_text("fsdata.c", {"fs", "fs/.well-known", "fs/.well-known/security.txt",
                                                            "fs/js", "fs/js/app.js", "fs/index.html"}));
  EXPECT_NE(read_file(d.at("fsdata.c")).find("#define FS_NUMFILES 3\r\n"), std::string::npos);
}

TEST(TreeOptions, AliasesShareTheArrayAndRefuseWhatTheTreeDoesNotAllow)
{
  TempDir d;
  d.write("fs/index.html", "i");
  d.write("fs/a.map", "m");
  const ToolResult r = run_tool(d.path(), {"-q", "-alias:/settings=/index.html,/about=/index.html"});
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string text = read_file(d.at("fsdata.c"));
  // /about was given last, so it heads the list: FS_ROOT names it and its link leads to /settings.
  // It has a name array of its own but takes its data from the array of /index.html, past the 12
  // bytes of that name, which are 11 characters and the ending null. The count of 4 is two files
  // and two aliases.
  const std::string tail = "const struct fsdata_file file__about[] = { {\r\nfile__settings,\r\ndata__about,\r\n"
                           "data__index_html + 12,\r\nsizeof(data__index_html) - 12,\r\n"
                           "FS_FILE_FLAGS_HEADER_INCLUDED | FS_FILE_FLAGS_HEADER_PERSISTENT,\r\n}};\r\n\r\n"
                           "#define FS_ROOT file__about\r\n#define FS_NUMFILES 4\r\n\r\n";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  // The 10 counts nine characters and the ending null; two more zero bytes pad the name to 12, a
  // multiple of four.
  EXPECT_NE(text.find("static const unsigned char data__settings[] = {\r\n/* /settings (10 chars) */\r\n"
                      "0x2f,0x73,0x65,0x74,0x74,0x69,0x6e,0x67,0x73,0x00,0x00,0x00,\r\n};\r\n\r\n"),
            std::string::npos);

  // An alias needs a free name and a target that this run converts. An excluded file does not
  // count as one, nor does another alias, so /y=/x is refused although /x is defined in the same
  // option.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } refused[] = {
      {{"-alias:/index.html=/a.map"}, "Refused -alias: \"/index.html\": a file of the tree has that name\n"},
      {{"-alias:/x=/nosuch.html"}, "Refused -alias: \"/x\": the run converts no file \"/nosuch.html\"\n"},
      {{"-alias:/x=/a.map", "-exclude:*.map"}, "Refused -alias: \"/x\": the run converts no file \"/a.map\"\n"},
      {{"-alias:/y=/x,/x=/index.html"}, "Refused -alias: \"/y\": the run converts no file \"/x\"\n"},
  };
  for (const auto &c : refused) {
    TempDir e;
    e.write("fs/index.html", "i");
    e.write("fs/a.map", "m");
    e.write("fsdata.c", "old");
    std::vector<std::string> args = c.args;
    args.push_back("-q");
    const ToolResult rr = run_tool(e.path(), args);
    EXPECT_EQ(rr.status, 255);
    EXPECT_EQ(rr.out, c.message);
    EXPECT_EQ(read_file(e.at("fsdata.c")), "old");
  }
}

TEST(TreeOptions, BudgetRefusesBeforeTheTargetAndDependencyFileAreTouched)
{
  TempDir d;
  d.write("fs/index.html", std::string(100, 'i')); // array 12 + 113 + 100
  d.write("fs/b.txt", "b");
  d.write("fsdata.c", "old target");
  d.write("fsdata.d", "fsdata.c: old\n");
  // What the arrays hold, found by a run that fits.
  ASSERT_EQ(run_tool(d.path(), {"-q", "-f:fit.c", "-report:r.json"}).status, 0);
  const std::string report = read_file(d.at("r.json"));
  // The content is 100 + 1 bytes. The arrays take 225 for index.html, as summed above, and 121 for
  // b.txt, whose name fills 8 bytes with its null and padding: 225 + 121 = 346.
  const std::string total = "\"total\": {\"files\": 2, \"size\": 101, \"stored\": 101, \"array\": 346}}\n";
  // Fatal, because the budgets of 346 and 345 below test the exact limit only if this total holds.
  ASSERT_NE(report.find(total), std::string::npos) << report;

  // A total equal to the budget still fits; the next run allows one byte less and is refused.
  EXPECT_EQ(run_tool(d.path(), {"-q", "-f:fit.c", "-max:346"}).status, 0);
  const ToolResult r = run_tool(d.path(), {"-q", "-max:345", "-deps:fsdata.d", "-report:r2.json"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "Over the flash budget: the data arrays hold 346 bytes, more than the 345 bytes of -max:345\n"
                   "The largest files (array bytes):\n"
                   "  225 /index.html\n"
                   "  121 /b.txt\n");
  EXPECT_EQ(read_file(d.at("fsdata.c")), "old target");
  EXPECT_EQ(read_file(d.at("fsdata.d")), "fsdata.c: old\n");
  EXPECT_FALSE(file_exists(d.at("r2.json")));

  const ToolResult bad = run_tool(d.path(), {"-q", "-max:1G"});
  EXPECT_EQ(bad.status, 255);
  EXPECT_EQ(bad.out, "Invalid option \"-max:1G\": use -max:<bytes>, -max:<n>K or -max:<n>M\n");
  // The default target, an intermediate file and an empty name. report_name + 8 skips the text
  // "-report:".
  for (const char *report_name : {"-report:fsdata.c", "-report:fsdata.tmp", "-report:"}) {
    const ToolResult taken = run_tool(d.path(), {"-q", report_name});
    EXPECT_EQ(taken.status, 255) << report_name;
    EXPECT_EQ(taken.out, "Refused -report: file \"" + std::string(report_name + 8) +
                             "\": give a file that is not the target, the dependency file or an intermediate file\n");
  }
  EXPECT_EQ(read_file(d.at("fsdata.c")), "old target");
}

// The report is written whole, by rename: in the tree it would replace a
// content file or be converted by the next run; over an input it would
// replace it.
TEST(TreeOptions, ReportRefusedInTheTreeOrOverAnInput)
{
  TempDir d;
  d.write("fs/index.html", "i");
  d.write("fs/.git/config", "secret");
  d.write("ssi.txt", "/index.html\n");
  d.write("rules.txt", "/*\n  Cache-Control: no-cache\n");
  // A hard link gives the file in the tree a second name outside fs. The path alone cannot show
  // this, so the refusal has to go by the file itself, and it must reach into a dot directory that
  // the conversion leaves out.
  ASSERT_EQ(link(d.at("fs/.git/config").c_str(), d.at("second.json").c_str()), 0);
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-report:fs/r.json"},
       "Refused -report: file \"fs/r.json\": it lies in the content tree; choose another name\n"},
      {{"-report:fs/index.html"},
       "Refused -report: file \"fs/index.html\": it lies in the content tree; choose another name\n"},
      {{"-report:second.json"},
       "Refused -report: file \"second.json\": it lies in the content tree; choose another name\n"},
      {{"-ssi:ssi.txt", "-report:ssi.txt"},
       "Refused -report: file \"ssi.txt\": it is an input of this run; choose another name\n"},
      {{"-headers:rules.txt", "-report:rules.txt"},
       "Refused -report: file \"rules.txt\": it is an input of this run; choose another name\n"},
  };
  for (const auto &c : cases) {
    std::vector<std::string> args{"-q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolResult r = run_tool(d.path(), args);
    EXPECT_EQ(r.status, 255) << c.message;
    EXPECT_EQ(r.out, c.message);
  }
  EXPECT_EQ(read_file(d.at("fs/index.html")), "i");
  EXPECT_EQ(read_file(d.at("fs/.git/config")), "secret");
  EXPECT_EQ(read_file(d.at("ssi.txt")), "/index.html\n");
  EXPECT_FALSE(file_exists(d.at("fs/r.json")));
  EXPECT_FALSE(file_exists(d.at("fsdata.c")));
}

// Written last, by rename: a report that cannot be written would fail the
// run after the target was replaced, and one renamed over a FIFO or a
// device would destroy it (run as root, /dev/null too).
TEST(TreeOptions, ReportThatCannotBeWrittenIsRefusedBeforeAnythingIsMade)
{
  TempDir d;
  d.write("fs/index.html", "i");
  ASSERT_EQ(mkfifo(d.at("fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(d.at("dir").c_str(), 0700), 0);
  // The link's target is looked up beside the link. Its case expects the same refusal as the FIFO,
  // so the check has to follow links.
  ASSERT_EQ(symlink("fifo", d.at("to_fifo").c_str()), 0);
  const struct {
    const char *report;
    std::string message;
  } cases[] = {
      {"fifo", "Refused -report: file \"fifo\": it exists and is no regular file; choose another name\n"},
      {"to_fifo", "Refused -report: file \"to_fifo\": it exists and is no regular file; choose another name\n"},
      {"dir", "Failed to create file \"dir\"\n"},
      {"missing/r.json", "Failed to create file \"missing/r.json\"\n"},
  };
  for (const auto &c : cases) {
    // -deps: is given as well, so each case also shows that the dependency file is not written
    // ahead of the refusal.
    const ToolResult r = run_tool(d.path(), {"-q", "-deps:fsdata.d", "-report:" + std::string(c.report)});
    EXPECT_EQ(r.status, 255) << c.report;
    EXPECT_EQ(r.out, c.message);
    EXPECT_FALSE(file_exists(d.at("fsdata.c"))) << c.report;
    EXPECT_FALSE(file_exists(d.at("fsdata.d"))) << c.report;
  }
  struct stat st {};
  ASSERT_EQ(stat(d.at("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(TreeOptions, SourceDateEpochClampsOnlyTheTimesOfMinusM)
{
  TempDir d;
  d.write("fs/new.html", "n");
  d.write("fs/old.html", "o");
  set_time(d.at("fs/new.html"), 1700000000); // 2023-11-14 22:13:20
  set_time(d.at("fs/old.html"), 1000000000); // 2001-09-09 01:46:40
  // Made without the variable, for comparison with the clamped run. The 2023 date expected from it
  // holds only if the variable is not set from outside either.
  ASSERT_EQ(run_tool(d.path(), {"-q", "-m", "-f:plain.c"}).status, 0);
  ASSERT_EQ(run_tool(d.path(), {"-q", "-f:none.c"}).status, 0);
  {
    // The value is an upper limit: 1700000000 is later and becomes 1600000000, while 1000000000 is
    // earlier and stays.
    const EpochGuard epoch("1600000000"); // 2020-09-13 12:26:40
    ASSERT_EQ(run_tool(d.path(), {"-q", "-m", "-f:clamped.c"}).status, 0);
  }
  EXPECT_EQ(last_modified(d.at("plain.c")), "Last-Modified: Tue, 14 Nov 2023 22:13:20 GMT");
  const std::string clamped = read_file(d.at("clamped.c"));
  EXPECT_NE(clamped.find("Last-Modified: Sun, 13 Sep 2020 12:26:40 GMT"), std::string::npos);
  EXPECT_NE(clamped.find("Last-Modified: Sun, 09 Sep 2001 01:46:40 GMT"), std::string::npos);
  EXPECT_EQ(clamped.find("2023"), std::string::npos);

  // Set but empty is an error and not the same as unset. A leading blank or sign, which strtoll
  // would accept, is refused, and the last value does not fit in 64 bits.
  for (const char *bad : {"", "12x", "-1", " 1", "+5", "1.5", "99999999999999999999"}) {
    const EpochGuard epoch(bad);
    const ToolResult r = run_tool(d.path(), {"-q", "-m", "-f:bad.c"});
    EXPECT_EQ(r.status, 255) << bad;
    EXPECT_EQ(r.out, "Invalid SOURCE_DATE_EPOCH \"" + std::string(bad) +
                         "\": it must be a decimal count of seconds since 1970-01-01 00:00:00 UTC\n");
    // Without -m nothing reads it.
    ASSERT_EQ(run_tool(d.path(), {"-q", "-f:unread.c"}).status, 0) << bad;
    // The guard is still alive here, so the bad value was set during this run too and must leave
    // no trace in the target.
    EXPECT_EQ(read_file(d.at("unread.c")), read_file(d.at("none.c")));
  }
  EXPECT_FALSE(file_exists(d.at("bad.c")));
}

} // namespace
