/*
 * Checks the readers of option values that hold a size or a comma-separated list. Good input is
 * returned or appended to the caller's vector, so a repeated option adds to what is there. Bad
 * input throws Fatal, whose text names the option and the entry at fault. The pattern check, by
 * contrast, returns its reason as text, empty when the pattern is usable.
 */
#include "apps/http/wendrel/options/list_options.h"

#include "apps/http/wendrel/base/fatal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace wendrel::base;
using namespace wendrel::options;

namespace {

// The message that ended the run, or empty.
std::string refusal(const std::function<void()> &read)
{
  // Only Fatal is caught; another exception would escape and fail the test. An empty result means
  // that the value was accepted.
  try {
    read();
  } catch (const Fatal &fatal) {
    return fatal.what();
  }
  return "";
}

TEST(ListOptions, BudgetsInBytesKiBAndMiB)
{
  EXPECT_EQ(parse_budget("0"), 0);
  EXPECT_EQ(parse_budget("1000"), 1000);
  EXPECT_EQ(parse_budget("512K"), 512 * 1024);
  EXPECT_EQ(parse_budget("3M"), 3 * 1048576);
  // The largest count of MiB that fits in a signed 64-bit number: 8796093022207 is 2^43 - 1, and
  // one more would give 2^63. The bad values below include that one, as well as 2^63 written in
  // plain bytes.
  EXPECT_EQ(parse_budget("8796093022207M"), 8796093022207LL * 1048576);
  for (const char *bad :
       {"", "K", "-1", "+1", "1k", "1KB", "1.5M", " 1", "1 ", "0x10", "8796093022208M", "9223372036854775808"}) {
    EXPECT_EQ(refusal([&] { parse_budget(bad); }),
              "Invalid option \"-max:" + std::string(bad) + "\": use -max:<bytes>, -max:<n>K or -max:<n>M\n")
        << bad;
  }
}

TEST(ListOptions, ListsAddUpAndRefuseMalformedEntries)
{
  std::vector<std::string> patterns;
  add_exclude_patterns(patterns, "/docs/**,*.map");
  add_exclude_patterns(patterns, "?");
  EXPECT_EQ(patterns, (std::vector<std::string>{"/docs/**", "*.map", "?"}));
  std::vector<std::string> dirs;
  add_dot_dirs(dirs, ".well-known,.x");
  EXPECT_EQ(dirs, (std::vector<std::string>{".well-known", ".x"}));
  std::vector<Alias> aliases;
  // The first "=" ends the name.
  add_aliases(aliases, "/settings=/index.html,/a=/b=c");
  ASSERT_EQ(aliases.size(), 2U);
  EXPECT_EQ(aliases[1].name, "/a");
  EXPECT_EQ(aliases[1].file, "/b=c");

  // The lambdas hold references and run in the loop below, on vectors already filled above. The
  // last case relies on this: "/settings" was added by the earlier call, so the duplicate is found
  // across calls, not within one list.
  const struct {
    std::function<void()> read;
    std::string message;
  } cases[] = {
      {[&] { add_exclude_patterns(patterns, "*.map,"); }, "Invalid -exclude: entry \"\": it is empty\n"},
      {[&] { add_exclude_patterns(patterns, "docs/a"); },
       "Invalid -exclude: entry \"docs/a\": without a leading \"/\" it is one name and holds no \"/\"\n"},
      {[&] { add_dot_dirs(dirs, "well-known"); },
       "Invalid -dotdirs: entry \"well-known\": give names of dot directories, such as .well-known\n"},
      {[&] { add_dot_dirs(dirs, ".."); },
       "Invalid -dotdirs: entry \"..\": give names of dot directories, such as .well-known\n"},
      {[&] { add_dot_dirs(dirs, ".a/.b"); },
       "Invalid -dotdirs: entry \".a/.b\": give names of dot directories, such as .well-known\n"},
      {[&] { add_aliases(aliases, "/settings"); },
       "Invalid -alias: entry \"/settings\": write <name>=<existing name>\n"},
      {[&] { add_aliases(aliases, "settings=/index.html"); },
       "Invalid -alias: entry \"settings=/index.html\": both names begin with \"/\"\n"},
      {[&] { add_aliases(aliases, "/x=/index.html,/settings=/a.html"); },
       "Invalid -alias: entry \"/settings=/a.html\": that name is given twice\n"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(refusal(c.read), c.message);
  }
}

} // namespace

TEST(ListOptions, PatternsThatCanTakeNothingAreFaults)
{
  EXPECT_EQ(pattern_fault(""), "it is empty");
  EXPECT_EQ(pattern_fault("docs/*.md"), "without a leading \"/\" it is one name and holds no \"/\"");
  for (const char *pattern : {"/", "/docs/", "//docs", "/a//b"}) {
    EXPECT_EQ(pattern_fault(pattern), "it has an empty part") << pattern;
  }
  for (const char *pattern : {"*.map", "/docs/**", "/**", "?", "/a/b"}) {
    EXPECT_EQ(pattern_fault(pattern), "") << pattern;
  }
}
