/*
 * Checks which entries a directory visit reports and in what order. A recorder turns each callback
 * into one line of text, so a whole visit compares as a list of strings. The test fills a real
 * directory, then visits it under two configurations.
 */
#include "support/temp_dir.h"

#include "apps/http/wendrel/walk/tree_order.h"

#include "apps/http/wendrel/sys/tree_fs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace wendrel::sys;
using namespace wendrel::walk;

namespace {

// Writes down what visit_directory tells, in its order.
struct Recorder : DirectoryVisitor {
  std::vector<std::string> told;

  void subdirectory(const DirEntry &entry) override { told.push_back("enter " + entry.name); }
  void excluded_subdirectory(const std::string &path, const std::string &pattern) override
  {
    told.push_back("skip " + path + "/ by " + pattern);
  }
  void file_pass() override { told.push_back("files"); }
  void file(const DirEntry &entry, const wendrel::rules::StoredForms *stored) override
  {
    // stored may be null, and even when present it need not have a replacement for this name; both
    // cases record the bare file name.
    const auto replacement = stored != nullptr ? stored->replacement(entry.name) : std::nullopt;
    told.push_back("file " + entry.name + (replacement ? " gives way to " + replacement->by : ""));
  }
  void excluded_file(const std::string &path, const std::string &pattern) override
  {
    told.push_back("skip " + path + " by " + pattern);
  }
};

std::vector<std::string> visited(const TempDir &d, const RunConfig &config)
{
  const TreeHandle dir = system_tree().open_directory(d.path());
  const DirListing listing = list_directory(system_tree(), dir);
  EXPECT_TRUE(listing.ok());
  Recorder recorder;
  // The path handed over is /web, not the temporary directory's, so the patterns and the recorded
  // skips are spelled from /web.
  visit_directory(config, "/web", listing, recorder);
  return recorder.told;
}

// The one place the order and the skips by name are made: the walk and the
// planner of compression ahead both take the tree as told here.
TEST(TreeOrder, SubdirectoriesFirstThenFilesEachInByteOrder)
{
  TempDir d;
  for (const char *dir : {"b", "a", "docs", ".git", ".well-known", "B"}) {
    d.mkdir(dir);
  }
  // The intermediate files' names are passed over silently at every level.
  for (const char *file : {"z.txt", "a.txt", "A.txt", "fsdata.tmp", "fshdr.tmp", "x.map", "p.js", "p.js.gz", "_"}) {
    // The name _ (0x5f) sorts between A (0x41) and a (0x61), so an order that ignores case would
    // fail here.
    d.write(file, "x");
  }
  RunConfig config;
  config.settings.dot_dirs = {".well-known"};
  config.settings.exclude_patterns = {"/web/docs/**", "*.map"};
  config.settings.precompressed = {"gz"};
  // An excluded entry is reported at its own place in the order, as docs is after b, whereas .git
  // leaves no line because dot_dirs does not list it. The file p.js.gz is still reported itself,
  // besides replacing p.js.
  EXPECT_EQ(visited(d, config), (std::vector<std::string>{"enter .well-known", "enter B", "enter a", "enter b",
                                                          "skip /web/docs/ by /web/docs/**", "files", "file A.txt",
                                                          "file _", "file a.txt", "file p.js gives way to p.js.gz",
                                                          "file p.js.gz", "skip /web/x.map by *.map", "file z.txt"}));

  // Without subdirectories even the skip of docs goes unreported, while the pattern for x.map
  // still applies. With the precompressed list cleared, p.js is a plain file again.
  config.settings.processSubs = 0;
  config.settings.precompressed.clear();
  EXPECT_EQ(visited(d, config), (std::vector<std::string>{"files", "file A.txt", "file _", "file a.txt", "file p.js",
                                                          "file p.js.gz", "skip /web/x.map by *.map", "file z.txt"}));
}

} // namespace
