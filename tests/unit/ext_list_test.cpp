/*
 * Checks how a comma-separated extension list is matched against a file name, and how the exclude
 * and no-compression settings use that match. An entry matches when the name ends in a dot
 * followed by the entry, case included. Blanks and dots inside an entry count as written.
 */
#include "apps/http/wendrel/rules/ext_list.h"

#include <gtest/gtest.h>

using namespace wendrel::rules;

namespace {

struct ExtCase {
  const char *list;
  const char *name;
  bool match;
};

TEST(ExtInList, EntryRules)
{
  // An empty entry before a comma matches a name ending in a dot, but nothing after the last comma
  // is no entry: "png,," would take "foo.", "png," does not.
  const ExtCase cases[] = {
      {"png,jpg", "logo.png", true}, {"png,jpg", "a.jpg", true},     {"png,jpg", "a.JPG", false},
      {"png,jpg", "a.jpeg", false},  {"png", ".png", true},          {"png", "png", false},
      {"png", "apng", false},        {".png", "logo.png", false},    {".png", "logo..png", true},
      {"tar.gz", "x.tar.gz", true},  {"gz", "x.tar.gz", true},       {"", "foo.", false},
      {"", "a.png", false},          {"png,", "a.png", true},        {"png,", "foo.", false},
      {"png,,jpg", "foo.", true},    {",png", "foo.", true},         {",", "foo.", true},
      {",", "foo", false},           {"png, jpg", "a.jpg", false},   {"png, jpg", "a. jpg", true},
      {"html", "index.html", true},  {"xhtml", "index.html", false}, {"index.html", "index.html", false},
  };
  for (const ExtCase &c : cases) {
    EXPECT_EQ(ext_in_list(c.name, std::string(c.list)), c.match)
        << "list \"" << c.list << "\", name \"" << c.name << "\"";
  }
}

TEST(ExtInList, UnsetListsMatchNothing)
{
  wendrel::options::Settings s;
  EXPECT_FALSE(ext_in_list("a.png", std::nullopt));
  EXPECT_FALSE(file_to_exclude(s, "a.png"));
  EXPECT_TRUE(file_can_be_compressed(s, "a.png"));
  s.exclude_list = "png";
  s.ncompress_list = "png";
  EXPECT_TRUE(file_to_exclude(s, "a.png"));
  EXPECT_FALSE(file_can_be_compressed(s, "a.png"));
  EXPECT_TRUE(file_can_be_compressed(s, "a.jpg"));
}

} // namespace
