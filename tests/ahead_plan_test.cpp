#include "support/fake_tree.h"

#include "apps/http/wendrel/walk/ahead_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace wendrel::walk;

namespace {

// The planner must take the walk's paths: what it plans and the walk then
// skips is compressed for nothing, and what it leaves out is not done ahead.
TEST(AheadPlan, FollowsExcludePatternsAndDotDirectories)
{
  FakeTree tree;
  for (const char *f : {"fs/index.html", "fs/a.map", "fs/docs/a.html", "fs/.well-known/t.txt", "fs/.git/c.txt",
                        "fs/js/app.js", "fs/js/x.map", "fs/js/fshdr.tmp"}) {
    tree.file(f, "x");
  }
  RunConfig config;
  config.settings.exclude_patterns = {"/docs/**", "*.map"};
  config.settings.dot_dirs = {".well-known"};
  const wendrel::sys::TreeHandle content = tree.open_directory("fs");
  ASSERT_TRUE(content.ok());
  const wendrel::convert::AheadPlan plan = plan_ahead(tree, config, content);
  std::vector<std::string> paths;
  for (const wendrel::convert::AheadFile &file : plan.files) {
    paths.push_back(file.path);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"./.well-known/t.txt", "./js/app.js", "./index.html"}));
  // The content directory, .well-known and js, numbered as the walk lists them.
  EXPECT_EQ(plan.passes.size(), 3U);
}

// Each file here the walk never reads from disk: an earlier output is passed
// over, a file of the no-compression list is read as it is, and a file that
// gives way to its stored form, and the stored form itself, are not compressed.
TEST(AheadPlan, LeavesOutWhatTheWalkDoesNotCompress)
{
  FakeTree tree;
  for (const char *f : {"fs/fsdata.c", "fs/a.png", "fs/p.js", "fs/p.js.gz", "fs/q.js"}) {
    tree.file(f, "x");
  }
  const wendrel::sys::TreeHandle content = tree.open_directory("fs");
  ASSERT_TRUE(content.ok());
  RunConfig config;
  config.settings.ncompress_list = "png";
  config.settings.precompressed = {"gz"};
  config.own_outputs.push_back({tree.status_at(content, "fsdata.c")->id, ""});
  const wendrel::convert::AheadPlan plan = plan_ahead(tree, config, content);
  ASSERT_EQ(plan.files.size(), 1U);
  EXPECT_EQ(plan.files[0].path, "./q.js");
}

} // namespace
