// The look at the tree that tells serving to convert again, on real directories.
#include "support/temp_dir.h"

#include "apps/http/wendrel/serve/tree_watch.h"

#include <gtest/gtest.h>

#include <utime.h>

#include <cstdio>
#include <string>

using namespace wendrel::serve;

namespace {

void set_mtime(const std::string &path, long long sec)
{
  const utimbuf times{static_cast<time_t>(sec), static_cast<time_t>(sec)};
  // A failed assertion returns from this helper only; the calling test is marked failed but runs
  // on.
  ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

TEST(TreeWatch, EveryChangeThatAConversionSeesChangesTheLook)
{
  TempDir d;
  d.write("fs/index.html", "<p>1</p>");
  d.write("fs/img/logo.png", "png");
  // An old time makes the later rewrite differ for certain; two writes in quick succession could
  // otherwise share a timestamp.
  set_mtime(d.at("fs/index.html"), 1000);
  const std::string root = d.at("fs");
  const std::string first = tree_fingerprint(root, true, false);
  EXPECT_EQ(tree_fingerprint(root, true, false), first);

  // The same size: only the time tells it.
  d.write("fs/index.html", "<p>2</p>");
  const std::string edited = tree_fingerprint(root, true, false);
  EXPECT_NE(edited, first);

  d.write("fs/img/new.png", "");
  const std::string added = tree_fingerprint(root, true, false);
  EXPECT_NE(added, edited);
  ASSERT_EQ(std::remove(d.at("fs/img/new.png").c_str()), 0);
  // Adding and removing the file touched the time of fs/img itself, so equality here requires that
  // a directory's own time does not count.
  EXPECT_EQ(tree_fingerprint(root, true, false), edited);
}

TEST(TreeWatch, WhatTheWalkDoesNotEnterIsNotLookedAt)
{
  TempDir d;
  d.write("fs/index.html", "a");
  d.write("fs/.git/HEAD", "ref");
  d.write("fs/sub/a.txt", "b");
  const std::string root = d.at("fs");
  // Three baselines taken before any edit, one for each pair of flags compared below.
  const std::string all = tree_fingerprint(root, true, false);
  const std::string top = tree_fingerprint(root, false, false);
  const std::string dots = tree_fingerprint(root, true, true);

  // The new text is longer, so the size alone shows the change and no time needs setting.
  d.write("fs/.git/HEAD", "other ref");
  EXPECT_EQ(tree_fingerprint(root, true, false), all);
  EXPECT_NE(tree_fingerprint(root, true, true), dots) << "-dotdirs: may enter it";
  d.write("fs/sub/a.txt", "changed");
  EXPECT_EQ(tree_fingerprint(root, false, false), top) << "-s";
  // The first baseline still serves, since the edit under .git left that look unchanged.
  EXPECT_NE(tree_fingerprint(root, true, false), all);
}

} // namespace
