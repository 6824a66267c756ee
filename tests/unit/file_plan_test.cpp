/*
 * Checks the plan made for a file from its directory, its name and the run's options: whether it
 * is left out, handled as SSI or compressed, and which flags it carries. The choices hang
 * together. An SSI file is neither compressed nor marked persistent, and without included headers
 * nothing here is compressed. An excluded file gets no other mark.
 */
#include "apps/http/wendrel/rules/file_plan.h"

#include <gtest/gtest.h>

#include <functional>

using namespace wendrel::rules;

namespace {

// The walk, the planner of compression ahead and the conversion all act on
// this one answer, so each rule of it is pinned here.
TEST(FilePlan, DecidedFromTheNameAndTheSettings)
{
  // The flags of an ordinary file under default settings; the cases below add to this or drop
  // parts of it.
  constexpr u8_t kPersistent = kFlagHeaderIncluded | kFlagHeaderPersistent;
  const struct {
    const char *what;
    std::function<void(wendrel::options::Settings &)> set;
    const char *dir;
    const char *name;
    bool excluded, ssi, compress;
    u8_t flags;
  } cases[] = {
      {"plain", [](wendrel::options::Settings &) {}, "", "a.html", false, false, true, kPersistent},
      {"HTTP/1.1", [](wendrel::options::Settings &s) { s.useHttp11 = 1; }, "", "a.html", false, false, true,
       kPersistent | kFlagHttp11},
      {"SSI by extension", [](wendrel::options::Settings &) {}, "/d", "p.shtml", false, true, false,
       kFlagSsi | kFlagHeaderIncluded},
      {"SSI off", [](wendrel::options::Settings &s) { s.supportSsi = 0; }, "", "p.shtml", false, false, true,
       kPersistent},
      {"no headers", [](wendrel::options::Settings &s) { s.includeHttpHeader = 0; }, "", "a.html", false, false, false,
       0},
      {"no headers, SSI", [](wendrel::options::Settings &s) { s.includeHttpHeader = 0; }, "", "p.shtml", false, true,
       false, kFlagSsi},
      {"-xc:", [](wendrel::options::Settings &s) { s.ncompress_list = "css,html"; }, "", "a.html", false, false, false,
       kPersistent},
      {"-x:", [](wendrel::options::Settings &s) { s.exclude_list = "html"; }, "", "p.html", true, false, false, 0},
  };
  for (const auto &c : cases) {
    // Fresh options for each case, so that one case's settings cannot reach the next.
    wendrel::options::RunOptions config;
    c.set(config.settings);
    const FilePlan plan = plan_file(config, c.dir, c.name);
    EXPECT_EQ(plan.excluded, c.excluded) << c.what;
    EXPECT_EQ(plan.ssi, c.ssi) << c.what;
    EXPECT_EQ(plan.compress, c.compress) << c.what;
    EXPECT_EQ(plan.flags, c.flags) << c.what;
  }
}

TEST(FilePlan, SsiListDecidesByTheWalkedPath)
{
  wendrel::options::RunOptions config;
  // List entries carry no leading slash, though the directory passed in does: "/d" and "p.txt"
  // meet the entry "d/p.txt". The same name in the root directory does not.
  config.ssi = wendrel::options::SsiList{{"d/p.txt"}};
  EXPECT_TRUE(plan_file(config, "/d", "p.txt").ssi);
  EXPECT_FALSE(plan_file(config, "", "p.txt").ssi);
  EXPECT_FALSE(plan_file(config, "", "p.shtml").ssi) << "the list stands in for the extensions";
}

} // namespace
