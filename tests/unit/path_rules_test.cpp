#include "apps/http/wendrel/rules/path_rules.h"

#include <gtest/gtest.h>

#include <string>

using namespace wendrel::rules;

namespace {

TEST(PathRules, PatternsMatchPartsAndNames)
{
  const struct {
    const char *pattern;
    const char *path;
    bool hit;
  } cases[] = {
      // A name pattern is tried on the entry's own name, at any depth.
      {"*.map", "/app.js.map", true},
      {"*.map", "/js/deep/app.js.map", true},
      {"*.map", "/maps/app.js", false},
      {"*.map", "/x.map/app.js", false}, // only the last part is the name
      {"?.txt", "/a.txt", true},
      {"?.txt", "/ab.txt", false},
      // "?" is one character of a UTF-8 name, not one byte of it.
      {"?.txt", "/\xC3\xA4.txt", true}, // ä
      {"??.txt", "/\xC3\xA4.txt", false},
      {"/?/*", "/\xE2\x82\xAC/x", true}, // €
      {"*??", "/\xE2\x82\xAC", false},
      {"*?", "/a\xE2\x82\xAC", true},
      {"README*", "/docs/README.md", true},
      {"*", "/anything", true},
      {"a*b*c", "/aXbYbZc", true},
      {"a*b*c", "/aXbYcZ", false},
      {"*.MAP", "/a.map", false}, // byte for byte
      // A name may hold "*" itself (not on Windows); a "*" of the pattern
      // still takes any run of bytes there.
      {"*.map", "/*x*.map", true},
      {"a*", "/a*", true},
      // A pattern from the root is matched against the whole path.
      {"/docs", "/docs", true},
      {"/docs", "/sub/docs", false},
      {"/docs/*", "/docs/a.md", true},
      {"/docs/*", "/docs/sub/a.md", false}, // "*" stays within one part
      {"/docs/**", "/docs", true},          // "**" takes no part too: the folder itself
      {"/docs/**", "/docs/sub/a.md", true},
      {"/docs/**", "/docsx/a.md", false},
      {"/**/*.map", "/a.map", true},
      {"/**/*.map", "/a/b/c.map", true},
      {"/a/**/b", "/a/b", true},
      {"/a/**/b", "/a/x/y/b", true},
      {"/a/**/b", "/a/x/y/c", false},
      {"/**", "/anything/at/all", true},
      {"/**/**/**/x", "/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t/y", false},
      {"/d?cs/*.md", "/docs/a.md", true},
      {"/docs/**.md", "/docs/sub/a.md", false}, // "**" inside a part is two "*"
      {"/docs/**.md", "/docs/a.md", true},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(path_pattern_matches(c.pattern, c.path), c.hit) << c.pattern << " " << c.path;
  }
}

TEST(PathRules, FirstTakingPatternAndDotDirectories)
{
  wendrel::options::Settings settings;
  EXPECT_EQ(excluding_pattern(settings, "/a.map"), nullptr);
  settings.exclude_patterns = {"/docs/**", "*.map", "*"};
  ASSERT_NE(excluding_pattern(settings, "/docs/a.map"), nullptr);
  EXPECT_EQ(*excluding_pattern(settings, "/docs/a.map"), "/docs/**");
  EXPECT_EQ(*excluding_pattern(settings, "/js/a.map"), "*.map");

  EXPECT_TRUE(enters_by_name(settings, "img"));
  EXPECT_FALSE(enters_by_name(settings, ".well-known"));
  settings.dot_dirs = {".well-known"};
  EXPECT_TRUE(enters_by_name(settings, ".well-known"));
  EXPECT_FALSE(enters_by_name(settings, ".Well-Known"));
  EXPECT_FALSE(enters_by_name(settings, ".git"));
}

} // namespace
