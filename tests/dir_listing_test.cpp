/*
 * Checks directory listings against real files in a temporary directory. The helper goes through
 * DirListing and returns the names in listing order, with the directory and regular-file flags in
 * parallel vectors on request. The last test instead calls read_dir_entries_at on an open handle,
 * and so covers reading without a path.
 */
#include "support/temp_dir.h"

#include "apps/http/wendrel/sys/dir_listing.h"
#include "apps/http/wendrel/sys/directory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace wendrel::sys;

namespace {

std::vector<std::string> listing(const std::string &path, std::vector<int> *is_dir = nullptr,
                                 std::vector<int> *is_reg = nullptr)
{
  const DirListing dir(path.c_str());
  EXPECT_TRUE(dir.ok());
  std::vector<std::string> names;
  for (const DirEntry &file : dir.entries()) {
    names.push_back(file.name);
    if (is_dir != nullptr) {
      is_dir->push_back(file.is_dir);
    }
    if (is_reg != nullptr) {
      is_reg->push_back(file.is_reg);
    }
  }
  return names;
}

TEST(DirListing, DirectoriesFirstThenByteOrder)
{
  TempDir d;
  // The names probe the order: "B.txt" must precede "a" (0x42 before 0x61), "a" its extension
  // "ab", and the name starting with 0xc3 must come last, which holds only if bytes compare as
  // unsigned.
  for (const char *f : {"b.txt", "B.txt", "a", "ab", "\xc3\xa9.txt", ".hidden", "z"}) {
    d.write(f, "x");
  }
  for (const char *sub : {"img", "Css", ".git", "\xc3\xa9t\xc3\xa9"}) {
    d.mkdir(sub);
  }
  ASSERT_EQ(symlink("img", d.at("link").c_str()), 0);
  std::vector<int> is_dir;
  std::vector<int> is_reg;
  EXPECT_EQ(listing(d.path(), &is_dir, &is_reg),
            (std::vector<std::string>{".", "..", ".git", "Css", "img", "\xc3\xa9t\xc3\xa9", ".hidden", "B.txt", "a",
                                      "ab", "b.txt", "link", "z", "\xc3\xa9.txt"}));
  EXPECT_EQ(is_dir, (std::vector<int>{1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0})) << "a link is never a directory";
  // Only what may be opened without a look by name first: never the link.
  EXPECT_EQ(is_reg, (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1, 1}));
}

TEST(DirListing, FailsOnAMissingDirectoryAndHoldsNothing)
{
  TempDir d;
  const DirListing missing(d.at("missing").c_str());
  EXPECT_FALSE(missing.ok());
  EXPECT_TRUE(missing.entries().empty());
  const DirListing empty(d.path().c_str());
  EXPECT_TRUE(empty.ok());
  EXPECT_EQ(empty.entries().size(), 2u) << "\".\" and \"..\" only";
}

// The walk lists from a handle that may only search (O_PATH): the listing
// is of the directory the handle holds, wherever it has moved since.
TEST(DirListing, ReadsTheOpenDirectoryFromASearchOnlyHandle)
{
  TempDir d;
  d.write("old/a.txt", "x");
  d.mkdir("old/sub");
  const Fd dir = open_directory(d.at("old").c_str());
  ASSERT_TRUE(dir.ok());
  ASSERT_EQ(std::rename(d.at("old").c_str(), d.at("new").c_str()), 0);
  // A new, empty "old" now stands at the path that was opened. A lookup by path would find only
  // "." and "..", so a.txt and sub prove that the handle was read.
  d.mkdir("old");
  std::vector<DirEntry> entries;
  ASSERT_TRUE(read_dir_entries_at(dir.get(), entries));
  std::vector<std::string> names;
  for (const DirEntry &e : entries) {
    names.push_back(e.name);
  }
  // Sorted here so that the check holds in whatever order the entries arrive.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "a.txt", "sub"}));
}

} // namespace
