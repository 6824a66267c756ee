#include "sys/dir_listing.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> listing(const std::string &path, std::vector<int> *is_dir = nullptr,
                                 std::vector<int> *is_reg = nullptr)
{
  tinydir_dir dir;
  EXPECT_EQ(tinydir_open_sorted(&dir, path.c_str()), 0);
  std::vector<std::string> names;
  tinydir_file file;
  for (std::size_t i = 0; tinydir_readfile_n(&dir, &file, i) == 0; ++i) {
    names.push_back(file.name);
    if (is_dir != nullptr) {
      is_dir->push_back(file.is_dir);
    }
    if (is_reg != nullptr) {
      is_reg->push_back(file.is_reg);
    }
  }
  EXPECT_EQ(names.size(), dir.n_files);
  tinydir_close(&dir);
  return names;
}

TEST(Tinydir, DirectoriesFirstThenByteOrder)
{
  TempDir d;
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

TEST(Tinydir, FailsOnAMissingDirectoryAndReadsNoEntryPastTheEnd)
{
  TempDir d;
  tinydir_dir dir;
  EXPECT_EQ(tinydir_open_sorted(&dir, d.at("missing").c_str()), -1);
  EXPECT_EQ(tinydir_open_sorted(&dir, d.path().c_str()), 0);
  tinydir_file file;
  EXPECT_EQ(dir.n_files, 2u);
  EXPECT_EQ(tinydir_readfile_n(&dir, &file, 2), -1);
  tinydir_close(&dir);
  EXPECT_EQ(dir.n_files, 0u);
}

} // namespace
