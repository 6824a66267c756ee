/*
 * Tests how a list of SSI files is read and how a file is judged to be one. load_bytes writes the
 * given bytes to a temporary file, has checkSsiByFilelist read it, and returns the list with
 * whatever was printed. The is_ssi_file tests build their lists directly, so they do not depend on
 * that reading. Without a list the file name decides, with one only the listed paths do, and
 * supportSsi = 0 turns both off.
 */
#include "support/reference.h"
#include "support/temp_dir.h"

#include "apps/http/wendrel/rules/ssi.h"

#include "apps/http/wendrel/options/ssi_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace wendrel::options;
using namespace wendrel::rules;

namespace {

struct Loaded {
  std::optional<SsiList> list;
  std::string out;
};

Loaded load_bytes(const std::string &bytes)
{
  TempDir dir;
  dir.write("list.txt", bytes);
  Loaded r;
  r.out = capture_stdout([&] { r.list = checkSsiByFilelist(dir.at("list.txt").c_str()); });
  return r;
}

using Lines = std::vector<std::string>;

TEST(SsiList, LineRules)
{
  // Carriage return, line feed and null each end a line, and empty lines are dropped, but blanks
  // stay part of the name.
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"a.shtml\r\nsub/b.shtml\r\n", {"a.shtml", "sub/b.shtml"}},
      {"a.shtml\nsub/b.shtml\n", {"a.shtml", "sub/b.shtml"}},
      {"\n\na\n\r\n\nb", {"a", "b"}},
      {"one\rtwo", {"one", "two"}},
      {std::string("one\0two\n", 8), {"one", "two"}},
      {"last line", {"last line"}},
      {" blank.shtml \n", {" blank.shtml "}},
      {"\r\n\n\r", {}},
  };
  for (const auto &c : cases) {
    const Loaded r = load_bytes(c.bytes);
    ASSERT_TRUE(r.list.has_value()) << c.bytes;
    EXPECT_EQ(r.list->ssi_file_lines, c.lines) << c.bytes;
    EXPECT_EQ(r.out, "");
  }
}

TEST(SsiList, EmptyMissingAndDirectoryFail)
{
  const Loaded empty = load_bytes("");
  EXPECT_FALSE(empty.list.has_value());
  EXPECT_EQ(empty.out, "failed to read data from ssi file\n");

  TempDir dir;
  const std::string out = capture_stdout([&] {
    EXPECT_FALSE(checkSsiByFilelist(dir.at("missing").c_str()).has_value());
    EXPECT_FALSE(checkSsiByFilelist(dir.path().c_str()).has_value());
  });
  // One message for two calls: a missing file fails silently, and the directory gives the line.
  EXPECT_EQ(out, "failed to read data from ssi file\n");
}

TEST(IsSsiFile, ByExtensionAnywhereInTheName)
{
  Settings s;
  const std::optional<SsiList> none;
  for (const char *yes : {"page.shtml", "page.shtml.bak", "data.json5", "a.xmlx", "x.shtm", "m.ssi", "d.json"}) {
    EXPECT_TRUE(is_ssi_file(s, none, "", yes)) << yes;
  }
  // Case counts, the dot is required, and an extension in the directory's name does not.
  for (const char *no : {"PAGE.SHTML", "page.html", "shtml", "ssi"}) {
    EXPECT_FALSE(is_ssi_file(s, none, "/x.ssi", no)) << no;
  }
  s.supportSsi = 0;
  EXPECT_FALSE(is_ssi_file(s, none, "", "page.shtml"));
}

TEST(IsSsiFile, ByListPathWhenAListIsLoaded)
{
  Settings s;
  const std::optional<SsiList> list = SsiList{{"index.shtml", "sub/index.shtml", "page.html"}};
  EXPECT_TRUE(is_ssi_file(s, list, "", "index.shtml"));
  EXPECT_TRUE(is_ssi_file(s, list, "/sub", "index.shtml"));
  EXPECT_FALSE(is_ssi_file(s, list, "/other", "index.shtml"));
  EXPECT_TRUE(is_ssi_file(s, list, "", "page.html"));
  EXPECT_FALSE(is_ssi_file(s, list, "", "page.shtml")) << "the list alone decides";
  for (const char *line : {"/index.shtml", "./index.shtml", "Index.shtml", "index.shtml "}) {
    EXPECT_FALSE(is_ssi_file(s, SsiList{{line}}, "", "index.shtml")) << line;
  }
  s.supportSsi = 0;
  EXPECT_FALSE(is_ssi_file(s, list, "", "index.shtml"));
}

TEST(IsSsiFile, LongPathsCompareByTheirFirst252Characters)
{
  Settings s;
  const std::string sub = "/" + std::string(240, 'd');
  const std::string name = "abcdefghijklmnop.shtml";
  // The path has 1 + 240 + 1 + 22 = 264 characters. Of its first 252 the leading slash is not
  // compared, which leaves 251, so the full line of 263 cannot match.
  const std::string cut = (sub + "/" + name).substr(1, 251);
  EXPECT_TRUE(is_ssi_file(s, SsiList{{cut}}, sub, name));
  EXPECT_FALSE(is_ssi_file(s, SsiList{{(sub + "/" + name).substr(1)}}, sub, name));
}

} // namespace
