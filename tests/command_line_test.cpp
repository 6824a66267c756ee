#include "command_line.h"

#include "support/reference.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Parsed {
  CommandLine cl;
  std::string out;
};

Parsed parse(std::vector<const char *> args)
{
  args.insert(args.begin(), "wendrel");
  Parsed p;
  p.out = capture_stdout([&] { p.cl = parse_command_line(static_cast<int>(args.size()), args.data()); });
  return p;
}

TEST(CommandLine, Defaults)
{
  const Parsed p = parse({});
  EXPECT_EQ(p.cl.path, "fs");
  EXPECT_EQ(p.cl.targetfile, "fsdata.c");
  EXPECT_EQ(p.cl.settings.serverID, "Server: vorn/2.2.0d (https://vorn.example.org)\r\n");
  EXPECT_EQ(p.cl.settings.processSubs, 1);
  EXPECT_EQ(p.cl.settings.includeHttpHeader, 1);
  EXPECT_EQ(p.cl.settings.useHttp11, 0);
  EXPECT_EQ(p.cl.settings.supportSsi, 1);
  EXPECT_EQ(p.cl.settings.precalcChksum, 0);
  EXPECT_EQ(p.cl.settings.includeLastModified, 0);
  EXPECT_FALSE(p.cl.settings.exclude_list.has_value());
  EXPECT_EQ(p.cl.settings.form, OutputForm::Bytes);
  EXPECT_FALSE(p.cl.usage_requested);
  EXPECT_EQ(p.out, "");
}

TEST(CommandLine, FlagsAndValuesWithTheirMessages)
{
  const Parsed p = parse({"-s", "-s", "-e", "-11", "-nossi", "-c", "-m", "-svr:demo", "-f:out.c", "-defl9",
                          "-x:png,", "-xc:mp3", "-x:json", "-unknown", "-sx", "dir1", "dir2/"});
  const Settings &s = p.cl.settings;
  EXPECT_EQ(s.processSubs, 0);
  EXPECT_EQ(s.includeHttpHeader, 0);
  EXPECT_EQ(s.useHttp11, 1);
  EXPECT_EQ(s.supportSsi, 0);
  EXPECT_EQ(s.precalcChksum, 1);
  EXPECT_EQ(s.includeLastModified, 1);
  EXPECT_EQ(s.serverID, "Server: demo\r\n");
  EXPECT_EQ(s.exclude_list, "json");
  EXPECT_EQ(s.ncompress_list, "mp3");
  EXPECT_EQ(p.cl.targetfile, "out.c");
  EXPECT_EQ(p.cl.path, "dir2/") << "the last path wins; trimming comes later";
  EXPECT_EQ(p.out, "Using Server-ID: \"Server: demo\r\n\"\n"
                   "Writing to file \"out.c\"\n"
                   "WARNING: Deflate support is disabled\n"
                   "Excluding files with extensions png,\r\n"
                   "Skipping compression for files with extensions mp3\r\n"
                   "Excluding files with extensions json\r\n");
}

TEST(CommandLine, OutputFormSilentlyAndTheLastWins)
{
  const struct {
    std::vector<const char *> args;
    OutputForm form;
  } cases[] = {
      {{"-form:string"}, OutputForm::String},
      {{"-form:string", "-form:bytes"}, OutputForm::Bytes},
      {{"-form", "-formstring", "-form:bytes", "-form:string"}, OutputForm::String},
  };
  for (const auto &c : cases) {
    const Parsed p = parse(c.args);
    EXPECT_EQ(p.cl.settings.form, c.form) << testing::PrintToString(c.args);
    EXPECT_EQ(p.out, "");
  }
}

TEST(CommandLine, UsageIsAskedByHelpAnywhereOrSlashQuestionMark)
{
  for (const char *arg : {"-h", "-?", "-xyz-h", "--help", "-a-?b", "/?"}) {
    EXPECT_TRUE(parse({arg}).cl.usage_requested) << arg;
  }
  // Rows matched earlier never reach the help test.
  for (const char *arg : {"-svr:a-h", "-f:x-h", "-x:-h", "-xc:-?", "-deflate-h", "/?x", "x-h"}) {
    EXPECT_FALSE(parse({arg}).cl.usage_requested) << arg;
  }
  EXPECT_EQ(parse({"/?x"}).cl.path, "/?x");
}

TEST(CommandLine, StopsReadingAtTheUsageRequest)
{
  const Parsed p = parse({"-f:a.c", "-h", "-f:b.c"});
  EXPECT_TRUE(p.cl.usage_requested);
  EXPECT_EQ(p.cl.targetfile, "a.c");
}

TEST(CommandLine, LongValuesAreCut)
{
  const std::string path(300, 'p');
  const std::string target = "-f:" + std::string(300, 't');
  const std::string server = "-svr:" + std::string(1013, 'v') + "XYZ";
  const Parsed p = parse({path.c_str(), target.c_str(), server.c_str()});
  EXPECT_EQ(p.cl.path, std::string(255, 'p'));
  EXPECT_EQ(p.cl.targetfile, std::string(255, 't'));
  EXPECT_EQ(p.cl.settings.serverID, "Server: " + std::string(1013, 'v') + "\r\n")
      << "the value is cut so that the line keeps its CR LF";
  EXPECT_EQ(p.cl.settings.serverID.size(), 1023u);
}

TEST(CommandLine, SsiListsLoadInTurnAndAFailedLoadKeepsTheLastGoodOne)
{
  char tmpl[] = "/tmp/wendrel-ssi-XXXXXX";
  const int fd = mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "a.html\n", 7), 7);
  close(fd);
  const std::string good = std::string("-ssi:") + tmpl;
  const Parsed p = parse({good.c_str(), "-ssi:/nonexistent/list"});
  unlink(tmpl);
  ASSERT_TRUE(p.cl.ssi.has_value());
  EXPECT_EQ(p.cl.ssi->ssi_file_lines, std::vector<std::string>{"a.html"});
  EXPECT_EQ(p.out, std::string("Reading list of SSI files from \"") + tmpl +
                       "\"\nFailed to load list of SSI files from \"/nonexistent/list\"\n");
}

TEST(CheckPath, TrimsTrailingSeparators)
{
  const struct {
    const char *in;
    int ok;
    const char *out;
  } cases[] = {{"fs", 1, "fs"}, {"fs/", 1, "fs"}, {"fs\\/\\", 1, "fs"}, {"/", 0, ""},
               {"\\\\", 0, ""}, {"", 0, ""},      {"/abs/dir//", 1, "/abs/dir"}};
  for (const auto &c : cases) {
    std::string path = c.in;
    EXPECT_EQ(check_path(path, 256), c.ok) << c.in;
    EXPECT_EQ(path, c.out) << c.in;
  }
  std::string too_long(256, 'a');
  EXPECT_EQ(check_path(too_long, 256), 0);
}

} // namespace
