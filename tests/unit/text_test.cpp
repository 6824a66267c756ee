#include "apps/http/wendrel/base/text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace wendrel::base;

namespace {

TEST(Text, CommentSafeSeparatesMarksThenBreaksSplices)
{
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"/index.html", "/index.html"},
      {"/a*/b", "/a*\\/b"},
      {"/x/*y", "/x/\\*y"},
      {"*/*", "*\\/\\*"},
      // A backslash that splices lines, directly or over blanks.
      {"/a*\\\n/x", "/a*\\_\n/x"},
      {"/a*\\ \t\v\f\r\n/x", "/a*\\_ \t\v\f\r\n/x"},
      {"/a*\\\r/x", "/a*\\_\r/x"},
      {"Server: x\\\r\n", "Server: x\\_\r\n"},
      // The trigraph of a backslash.
      {"/a*?\?/\n/x", "/a*?\?/_\n/x"},
      {"/a?\?/ \r\n", "/a?\?/_ \r\n"},
      {"?\?\?/\n", "?\?\?/_\n"},
      // Each backslash of a pair is judged by what follows it.
      {"\\\\\n", "\\\\_\n"},
      // Backslashes and trigraphs that splice nothing stay as they are.
      {"a\\b", "a\\b"},
      {"a\\ b\n", "a\\ b\n"},
      {"a\\", "a\\"},
      {"?/\n", "?/\n"},
      {"?\?/x", "?\?/x"},
      {"?\?/*\n", "?\?/\\*\n"},
      // The first rule's backslash is never followed by a line end.
      {"*/\n", "*\\/\n"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(comment_safe(c.in), c.out) << testing::PrintToString(c.in);
  }
}

TEST(Text, CommaEntriesKeepEveryPieceEmptyOnesToo)
{
  using Entries = std::vector<std::string_view>;
  EXPECT_EQ(comma_entries(""), Entries{""});
  EXPECT_EQ(comma_entries("gz"), Entries{"gz"});
  EXPECT_EQ(comma_entries("a,b"), (Entries{"a", "b"}));
  // A stray comma anywhere is an empty entry, for the caller to refuse.
  EXPECT_EQ(comma_entries(",a,,b,"), (Entries{"", "a", "", "b", ""}));
}

TEST(Text, DecimalCountTakesDigitsAlone)
{
  EXPECT_EQ(decimal_count("0"), 0);
  EXPECT_EQ(decimal_count("007"), 7);
  EXPECT_EQ(decimal_count("9223372036854775807"), 9223372036854775807LL);
  for (const char *bad : {"", "-1", "-0", "+1", " 1", "1 ", "1x", "1.5", "0x10", "9223372036854775808"}) {
    EXPECT_EQ(decimal_count(bad), std::nullopt) << bad;
  }
}

} // namespace
