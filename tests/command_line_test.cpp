/*
 * Runs the command line parser in-process on small argument lists and compares what it read, and
 * the exact text it printed, with the expected values. Most tests go through parse, which returns
 * the settings, both output streams and the message of a run that was ended, so one case can check
 * a value together with its message or its silence. The early options and the path check are
 * called directly, as they have results of their own. Expectations about compression depend on
 * kDeflateBuilt, so the tests hold with and without the library.
 */
#include "support/reference.h"

#include "apps/http/wendrel/convert/deflate.h"

#include "apps/http/wendrel/options/command_line.h"

#include "apps/http/wendrel/base/fatal.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

using namespace wendrel::base;
using namespace wendrel::options;
using namespace wendrel::convert;

namespace {

// When the run is ended, cl keeps its default-constructed state, as the assignment never happens;
// a test of a refusal should look at fatal, out and err instead.
struct Parsed {
  CommandLine cl;
  std::string out;
  std::string err;
  std::string fatal; // the message that ended the run, if one did
};

// Takes the vector by value, as it adds the program name in front. The pointers are borrowed: the
// strings behind them must live until the call returns.
Parsed parse(std::vector<const char *> args)
{
  // The parser gets a main-style argument list, so index 0 is the program name and parse({})
  // passes a count of 1.
  args.insert(args.begin(), "wendrel");
  Parsed p;
  testing::internal::CaptureStderr();
  p.out = capture_stdout([&] {
    try {
      // Unlike a real argv, the vector has no null pointer at its end; the count alone bounds the
      // reading.
      p.cl = parse_command_line(static_cast<int>(args.size()), args.data());
    } catch (const Fatal &fatal) {
      // Caught inside the lambda, so that both captures end normally and the text printed before
      // the refusal is kept. A stderr capture left open would break the next test that starts one.
      p.fatal = fatal.what();
    }
  });
  p.err = testing::internal::GetCapturedStderr();
  return p;
}

TEST(CommandLine, Defaults)
{
  const Parsed p = parse({});
  EXPECT_EQ(p.cl.path, "fs");
  EXPECT_EQ(p.cl.targetfile, "fsdata.c");
  EXPECT_EQ(p.cl.config.settings.serverID, "Server: vorn/2.2.0d (https://vorn.example.org)\r\n");
  EXPECT_EQ(p.cl.config.settings.processSubs, 1);
  EXPECT_EQ(p.cl.config.settings.includeHttpHeader, 1);
  EXPECT_EQ(p.cl.config.settings.useHttp11, 0);
  EXPECT_EQ(p.cl.config.settings.supportSsi, 1);
  EXPECT_EQ(p.cl.config.settings.precalcChksum, 0);
  EXPECT_EQ(p.cl.config.settings.includeLastModified, 0);
  EXPECT_FALSE(p.cl.config.settings.exclude_list.has_value());
  EXPECT_EQ(p.cl.config.settings.form, OutputForm::Bytes);
  EXPECT_FALSE(p.cl.usage_requested);
  EXPECT_EQ(p.out, "");
}

// One long line mixes repeated, replaced and unknown arguments, so that it also pins the order of
// the messages.
TEST(CommandLine, FlagsAndValuesWithTheirMessages)
{
  // The doubled "-s" must still give 0: the flag sets a value and does not toggle it. "-sx" must
  // not be read as "-s", which is matched as a whole argument.
  const Parsed p = parse({"-s", "-s", "-e", "-11", "-nossi", "-c", "-m", "-svr:demo", "-f:out.c", "-defl:9", "-x:png,",
                          "-xc:mp3", "-x:json", "-unknown", "-sx", "dir1", "dir2/"});
  const Settings &s = p.cl.config.settings;
  EXPECT_EQ(s.processSubs, 0);
  EXPECT_EQ(s.includeHttpHeader, 0);
  EXPECT_EQ(s.useHttp11, 1);
  EXPECT_EQ(s.supportSsi, 0);
  EXPECT_EQ(s.precalcChksum, 1);
  EXPECT_EQ(s.includeLastModified, 1);
  EXPECT_EQ(s.serverID, "Server: demo\r\n");
  // A later "-x:" replaces the list and does not add to it: "png," is announced on standard output
  // but leaves no trace here.
  EXPECT_EQ(s.exclude_list, "json");
  EXPECT_EQ(s.ncompress_list, "mp3");
  EXPECT_EQ(p.cl.targetfile, "out.c");
  EXPECT_EQ(p.cl.path, "dir2/") << "the last path wins; trimming comes later";
  EXPECT_EQ(s.deflate_level, kDeflateBuilt ? 9 : 0);
  // The messages come in the order of the arguments, so the deflate warning stands between "-f:"
  // and "-x:". The Server-ID is printed with its own CR LF, which puts the closing quote on a line
  // by itself.
  EXPECT_EQ(p.out, std::string("Using Server-ID: \"Server: demo\r\n\"\n"
                               "Writing to file \"out.c\"\n") +
                       (kDeflateBuilt ? "" : "WARNING: Deflate support is disabled\n") +
                       "Excluding files with extensions png,\r\n"
                       "Skipping compression for files with extensions mp3\r\n"
                       "Excluding files with extensions json\r\n");
  EXPECT_EQ(p.err, "wendrel: unknown option \"-unknown\" ignored\nwendrel: unknown option \"-sx\" ignored\n");
}

// Each option that takes a value behind its colon, given without it, is told
// with how it is written; every other unknown option with the first line only.
TEST(CommandLine, UnknownOptionsAreToldOnStandardError)
{
  // The hint is given when the option's name is the whole argument or is followed by "=". "-fx"
  // and "-forms:string" merely begin like an option, "-F:out.c" differs in case, and "-s:" and
  // "-c=1" belong to flags that take no value, so these get no second line.
  const struct {
    const char *arg;
    const char *written; // null: no second line
  } cases[] = {
      {"-svr", "-svr:<name>"},
      {"-ssi", "-ssi:<filename>"},
      {"-f", "-f:<filename>"},
      {"-x", "-x:<ext_list>"},
      {"-xc", "-xc:<ext_list>"},
      {"-deps", "-deps:<filename>"},
      {"-depslinks", "-depslinks:<dir>"},
      {"-mime", "-mime:<ext>=<type>"},
      {"-form", "-form:<form>"},
      {"-f=out.c", "-f:<filename>"},
      {"-xc=mp3", "-xc:<ext_list>"},
      {"-deps=", "-deps:<filename>"},
      {"--quiet", nullptr},
      {"-forms:string", nullptr},
      {"-fx", nullptr},
      {"-F:out.c", nullptr},
      {"--f:out.c", nullptr},
      {"-s:", nullptr},
      {"-c=1", nullptr},
      {"-qq", nullptr},
      {"-version", nullptr},
      {"-", nullptr},
      {"--", nullptr},
  };
  for (const auto &c : cases) {
    // The "-q" beside each case shows that asking for quiet does not hold back these lines, and
    // that it is accepted without one itself.
    const Parsed p = parse({c.arg, "-q"});
    std::string err = std::string("wendrel: unknown option \"") + c.arg + "\" ignored\n";
    if (c.written != nullptr) {
      err += std::string("wendrel: write it as ") + c.written + "\n";
    }
    EXPECT_EQ(p.err, err) << c.arg;
    EXPECT_EQ(p.out, "") << c.arg;
    EXPECT_EQ(p.cl.path, "fs") << c.arg;
    EXPECT_EQ(p.cl.targetfile, "fsdata.c") << c.arg;
  }
  // "-f out.c": the value, read as the content directory as always, is not an option.
  const Parsed split = parse({"-f", "out.c", "-zz", "-h", "-yy"});
  EXPECT_EQ(split.err, "wendrel: unknown option \"-f\" ignored\nwendrel: write it as -f:<filename>\n"
                       "wendrel: unknown option \"-zz\" ignored\n")
      << "told in order, up to the request for the usage text";
  EXPECT_EQ(split.cl.path, "out.c");
  EXPECT_TRUE(split.cl.usage_requested);
}

// Whatever a row takes, the content directory, the version asked for beside
// other arguments and a request for the usage text are no unknown options.
TEST(CommandLine, KnownArgumentsAreNotTold)
{
  // Empty values, an empty argument and a value that looks like an option ("-deps:-x") all count
  // as known. "-xyz-h" is a request for the usage text, so the "-zz" behind it is not reached.
  for (const std::vector<const char *> &args : std::vector<std::vector<const char *>>{
           {"-s", "-e", "-11", "-nossi", "-c", "-m", "-q", "-defl", "dir", "", "/?x", "-v", "--version"},
           {"-svr:", "-f:", "-x:", "-xc:", "-deps:-x", "-depslinks:", "-mime:a=b/c", "-form:string", "-ssi:"},
           {"-defl:5"},
           {"-xyz-h", "-zz"},
           {"--help"},
           {"-?"}}) {
    // Standard output is left unchecked, as some of these arguments do print there: "-defl:5"
    // warns when the library is not built.
    EXPECT_EQ(parse(args).err, "") << testing::PrintToString(args);
  }
}

TEST(CommandLine, DeflateLevels)
{
  // "-defl" without a level means 12, the highest, and the last argument wins in either direction:
  // "-defl:3" then "-defl" gives 12, "-defl" then "-defl:5" gives 5.
  const struct {
    std::vector<const char *> args;
    int level;
  } cases[] = {
      {{}, 0},
      {{"-defl"}, 12},
      {{"-defl:1"}, 1},
      {{"-defl:12"}, 12},
      {{"-defl:3", "-defl"}, 12},
      {{"-defl", "-defl:5"}, 5},
  };
  for (const auto &c : cases) {
    const Parsed p = parse(c.args);
    EXPECT_EQ(p.cl.config.settings.deflate_level, kDeflateBuilt ? c.level : 0) << testing::PrintToString(c.args);
    std::string warnings; // without the library each "-defl" only warns
    // One warning per argument is right only because every argument in the table is a "-defl" one;
    // a row with another option would need its own count.
    for (std::size_t k = 0; !kDeflateBuilt && k < c.args.size(); ++k) {
      warnings += "WARNING: Deflate support is disabled\n";
    }
    EXPECT_EQ(p.out, warnings);
  }
}

TEST(CommandLine, DeflateArgumentsOtherThanALevelEndTheRun)
{
  // "-deflate" and "-defl9" are claimed by the "-defl" prefix, so they end the run where other
  // misspelt options are only told as unknown. The level must be digits alone: a sign, a space or
  // a trailing letter is refused, as are 0 and 13 just outside the range.
  for (const char *arg : {"-defl:0", "-defl:13", "-defl:x", "-deflate", "-defl:", "-defl9", "-defl:-1", "-defl: 5",
                          "-defl:5x", "-defl:+5"}) {
    const Parsed p = parse({arg});
    if (kDeflateBuilt) {
      EXPECT_EQ(p.fatal,
                std::string("Invalid option \"") + arg + "\": use -defl or -defl:<level> with a level from 1 to 12\n");
      EXPECT_EQ(p.out, "");
    } else {
      EXPECT_EQ(p.fatal, "") << "without the library every -defl argument only warns";
      EXPECT_EQ(p.out, "WARNING: Deflate support is disabled\n");
    }
  }
}

TEST(CommandLine, OutputFormSilentlyAndTheLastWins)
{
  // In the last row "-form" and "-formstring" are unknown options: they are told on standard error
  // and change neither the form nor standard output.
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
    EXPECT_EQ(p.cl.config.settings.form, c.form) << testing::PrintToString(c.args);
    EXPECT_EQ(p.out, "");
  }
  EXPECT_EQ(parse({"-formstring"}).err, "wendrel: unknown option \"-formstring\" ignored\n");
}

TEST(CommandLine, UsageIsAskedByHelpAnywhereOrSlashQuestionMark)
{
  // In an argument that starts with a dash, "-h" or "-?" counts at any position: "--help" has it
  // from its second character, "-a-?b" in the middle. "/?" counts only as the whole argument.
  for (const char *arg : {"-h", "-?", "-xyz-h", "--help", "-a-?b", "/?"}) {
    EXPECT_TRUE(parse({arg}).cl.usage_requested) << arg;
  }
  // Rows matched earlier never reach the help test.
  for (const char *arg :
       {"-svr:a-h", "-f:x-h", "-x:-h", "-xc:-?", "-deps:x-h.d", "-mime:h=x/-h", "-deflate-h", "/?x", "x-h"}) {
    EXPECT_FALSE(parse({arg}).cl.usage_requested) << arg;
  }
  // With a character more than "/?", the argument is an ordinary content directory.
  EXPECT_EQ(parse({"/?x"}).cl.path, "/?x");
}

TEST(CommandLine, StopsReadingAtTheUsageRequest)
{
  // What stands before the request has taken effect, what stands behind it has not: the target
  // stays a.c.
  const Parsed p = parse({"-f:a.c", "-h", "-f:b.c"});
  EXPECT_TRUE(p.cl.usage_requested);
  EXPECT_EQ(p.cl.targetfile, "a.c");
}

TEST(CommandLine, MimeOptionsAddUpAndARefusedOneEndsTheRun)
{
  // Entries are merged by extension: the second option replaces svg and leaves wasm alone. The
  // stored value is the complete header line with the blank line that ends the header.
  const Parsed p = parse({"-mime:svg=image/svg+xml,wasm=application/wasm", "-q", "-mime:svg=image/x", "-v"});
  EXPECT_EQ(p.cl.config.settings.mime_types,
            (MimeTypes{{"svg", "Content-Type: image/x\r\n\r\n"}, {"wasm", "Content-Type: application/wasm\r\n\r\n"}}));
  EXPECT_EQ(p.out, "");
  // A good entry read earlier does not soften the refusal, and the message quotes the faulty entry
  // alone.
  EXPECT_EQ(parse({"-mime:svg=image/svg+xml", "-mime:svg"}).fatal,
            "Refused -mime: entry \"svg\": expected <ext>=<type>\n");
}

TEST(CommandLine, EarlyOptionsQuietAnywhereVersionOnlyAlone)
{
  // Arguments are compared whole, so "-qq", "-q:" and "-f:-q" do not ask for quiet. The version
  // needs to be the single argument; even "--version" with "-v" is one too many.
  const struct {
    std::vector<const char *> args;
    bool quiet;
    bool version;
  } cases[] = {
      {{}, false, false},
      {{"-q"}, true, false},
      {{"dir", "-s", "-q"}, true, false},
      {{"-qq", "-f:-q", "-q:"}, false, false},
      {{"--version"}, false, true},
      {{"-v"}, false, true},
      // Only alone: beside anything else it is an unknown option.
      {{"-s", "-v", "-q"}, true, false},
      {{"web", "--version"}, false, false},
      {{"--version", "-v"}, false, false},
      {{"-h", "--version"}, false, false},
      {{"--version", "-h"}, false, false},
      {{"-svr:-h", "-x:-?", "-v"}, false, false},
      {{"-version"}, false, false},
      {{"--version=1"}, false, false},
      {{"-f:--version"}, false, false},
      {{"--help", "-q", "-v"}, true, false},
  };
  for (const auto &c : cases) {
    std::vector<const char *> args = c.args;
    args.insert(args.begin(), "wendrel");
    const EarlyOptions early = read_early_options(static_cast<int>(args.size()), args.data());
    EXPECT_EQ(early.quiet, c.quiet) << testing::PrintToString(c.args);
    EXPECT_EQ(early.version, c.version) << testing::PrintToString(c.args);
  }
}

TEST(CommandLine, ServerValueIsCutToKeepItsLineEnd)
{
  // The value has 1016 characters. "Server: " takes 8 and CR LF 2, so a line of 1023 leaves room
  // for 1013, and the "XYZ" at the end is dropped.
  const std::string server = "-svr:" + std::string(1013, 'v') + "XYZ";
  const Parsed p = parse({server.c_str()});
  EXPECT_EQ(p.cl.config.settings.serverID, "Server: " + std::string(1013, 'v') + "\r\n")
      << "the value is cut so that the line keeps its CR LF";
  EXPECT_EQ(p.cl.config.settings.serverID.size(), 1023u);
}

// A control character would let the value add header lines of its own.
TEST(CommandLine, ServerValueWithControlCharactersIsRefused)
{
  for (const char *value :
       {"-svr:x\r\nSet-Cookie: a=b", "-svr:\n", "-svr:a\tb", "-svr:\x01", "-svr:x\x7f", "-svr:x\x1f"}) {
    const Parsed p = parse({value, "-f:out.c"});
    EXPECT_EQ(p.fatal, "Refused -svr: value: it may not hold control characters\n") << value;
    // The "-f:out.c" behind the value would announce its file if it were read, so empty output
    // also shows that reading stopped at the refusal.
    EXPECT_EQ(p.out, "") << "refused before any message";
  }
  // Bytes from 0x80 up must pass. Where char is signed they are negative, and a plain comparison
  // with 0x20 would take them for control characters.
  for (const char *value : {"-svr:caf\xc3\xa9 \x80\xff", "-svr:~ !x"}) {
    const Parsed p = parse({value});
    EXPECT_EQ(p.fatal, "") << value;
    // Adding 5 skips "-svr:" and leaves the value.
    EXPECT_EQ(p.cl.config.settings.serverID, "Server: " + std::string(value + 5) + "\r\n");
  }
}

// Paths of 256 characters or more would be cut to name another place;
// trailing "/" and "\\" of the content directory do not count.
TEST(CommandLine, PathsOf256CharactersAreRefused)
{
  const std::string p255(255, 'p');
  const std::string p256(256, 'p');
  const std::string too_long = "\" (256 characters; the limit is 255)\n";
  // The arguments are owned strings, as they are built at run time; the argv below borrows their
  // characters.
  struct Case {
    std::vector<std::string> args;
    std::string path, target; // as read when accepted
    std::string refusal;      // empty: accepted
  };
  // The second row has 259 characters but only 255 that count. In the third an overlong directory
  // is harmless because a later one replaces it, so the directory is judged after all arguments
  // are read. The target is judged at once: a "-h" behind it does not prevent the refusal.
  const Case cases[] = {
      {{p255}, p255, "fsdata.c", ""},
      {{p255 + "//\\/"}, p255, "fsdata.c", ""},
      {{p256, "fs"}, "fs", "fsdata.c", ""},
      {{"-f:" + p255}, "fs", p255, ""},
      {{p256}, "", "", "Content directory path too long: \"" + p256 + too_long},
      {{p256 + "/"}, "", "", "Content directory path too long: \"" + p256 + too_long},
      {{"-f:" + p256, "-h"}, "", "", "Target file path too long: \"" + p256 + too_long},
  };
  for (const Case &c : cases) {
    std::vector<const char *> argv{"wendrel"};
    for (const std::string &a : c.args) {
      argv.push_back(a.c_str());
    }
    std::string refusal;
    CommandLine cl;
    const std::string out = capture_stdout([&] {
      try {
        cl = parse_command_line(static_cast<int>(argv.size()), argv.data());
      } catch (const Fatal &f) {
        refusal = f.what();
      }
    });
    // On failure the length of the first argument is shown, as the text itself would be hundreds
    // of equal letters.
    EXPECT_EQ(refusal, c.refusal) << c.args[0].size();
    if (c.refusal.empty()) {
      EXPECT_EQ(cl.path, c.path);
      EXPECT_EQ(cl.targetfile, c.target);
    } else {
      EXPECT_EQ(out, "") << "refused before its message";
    }
  }
}

TEST(CommandLine, SsiListsLoadInTurnAndAFailedLoadKeepsTheLastGoodOne)
{
  // A writable array, as mkstemp replaces the X's in place with the name it chose.
  char tmpl[] = "/tmp/wendrel-ssi-XXXXXX";
  const int fd = mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "a.html\n", 7), 7);
  close(fd);
  const std::string good = std::string("-ssi:") + tmpl;
  const Parsed p = parse({good.c_str(), "-ssi:/nonexistent/list"});
  // Removed before the checks, so that a failing assertion below does not leave the file behind.
  unlink(tmpl);
  ASSERT_TRUE(p.cl.config.ssi.has_value());
  // The failed second load must not clear the list of the first. The entry is stored without its
  // line end.
  EXPECT_EQ(p.cl.config.ssi->ssi_file_lines, std::vector<std::string>{"a.html"});
  EXPECT_EQ(p.out, std::string("Reading list of SSI files from \"") + tmpl +
                       "\"\nFailed to load list of SSI files from \"/nonexistent/list\"\n");
}

TEST(CheckPath, TrimsTrailingSeparators)
{
  // The path is trimmed in place, and a path with nothing left is refused: "/" becomes empty, so
  // the root directory cannot be named this way.
  const struct {
    const char *in;
    bool ok;
    const char *out;
  } cases[] = {{"fs", true, "fs"},  {"fs/", true, "fs"}, {"fs\\/\\", true, "fs"},         {"/", false, ""},
               {"\\\\", false, ""}, {"", false, ""},     {"/abs/dir//", true, "/abs/dir"}};
  for (const auto &c : cases) {
    std::string path = c.in;
    EXPECT_EQ(check_path(path, 256), c.ok) << c.in;
    EXPECT_EQ(path, c.out) << c.in;
  }
  // The length must stay below the number passed: 256 characters already fail with 256.
  std::string too_long(256, 'a');
  EXPECT_FALSE(check_path(too_long, 256));
}

} // namespace
