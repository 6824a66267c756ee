#include "apps/http/wendrel/rules/file_plan.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The walk, the planner of compression ahead and the conversion all act on
// this one answer, so each rule of it is pinned here.
TEST(FilePlan, DecidedFromTheNameAndTheSettings)
{
  constexpr u8_t kPersistent = kFlagHeaderIncluded | kFlagHeaderPersistent;
  const struct {
    const char *what;
    std::function<void(Settings &)> set;
    const char *dir;
    const char *name;
    bool excluded, ssi, compress;
    u8_t flags;
  } cases[] = {
      {"plain", [](Settings &) {}, "", "a.html", false, false, true, kPersistent},
      {"HTTP/1.1", [](Settings &s) { s.useHttp11 = 1; }, "", "a.html", false, false, true, kPersistent | kFlagHttp11},
      {"SSI by extension", [](Settings &) {}, "/d", "p.shtml", false, true, false, kFlagSsi | kFlagHeaderIncluded},
      {"SSI off", [](Settings &s) { s.supportSsi = 0; }, "", "p.shtml", false, false, true, kPersistent},
      {"no headers", [](Settings &s) { s.includeHttpHeader = 0; }, "", "a.html", false, false, false, 0},
      {"no headers, SSI", [](Settings &s) { s.includeHttpHeader = 0; }, "", "p.shtml", false, true, false, kFlagSsi},
      {"-xc:", [](Settings &s) { s.ncompress_list = "css,html"; }, "", "a.html", false, false, false, kPersistent},
      {"-x:", [](Settings &s) { s.exclude_list = "html"; }, "", "p.html", true, false, false, 0},
  };
  for (const auto &c : cases) {
    RunOptions config;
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
  RunOptions config;
  config.ssi = SsiList{{"d/p.txt"}};
  EXPECT_TRUE(plan_file(config, "/d", "p.txt").ssi);
  EXPECT_FALSE(plan_file(config, "", "p.txt").ssi);
  EXPECT_FALSE(plan_file(config, "", "p.shtml").ssi) << "the list stands in for the extensions";
}

} // namespace
