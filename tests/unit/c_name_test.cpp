/*
 * Checks how a path becomes a C identifier: a registry swaps bytes an identifier cannot hold for
 * underscores, then keeps the result distinct from names it gave out before. The answer depends on
 * earlier claims, so paths are claimed in sequence from one registry. Running out of suffixes and
 * overlong names both throw Fatal.
 */
#include "apps/http/wendrel/convert/c_name.h"

#include "apps/http/wendrel/base/fatal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace wendrel::base;
using namespace wendrel::convert;

namespace {

// Converts the names in order, registering each, as a run does.
std::vector<std::string> convert_all(const std::vector<std::string> &qualified)
{
  NameRegistry registry;
  std::vector<std::string> out;
  for (const std::string &name : qualified) {
    out.push_back(registry.claim(name, 256));
  }
  return out;
}

TEST(CName, InvalidBytesBecomeUnderscoresOneEach)
{
  EXPECT_EQ(convert_all({"/img/my-logo.png"}), std::vector<std::string>{"_img_my_logo_png"});
  // The accented letter is two bytes in UTF-8; with the dot after it that makes three underscores.
  EXPECT_EQ(convert_all({"/caf\xc3\xa9.txt"}), std::vector<std::string>{"_caf___txt"});
  EXPECT_FALSE(is_valid_char_for_c_var('\xe9'));
  EXPECT_TRUE(is_valid_char_for_c_var('Z'));
  EXPECT_TRUE(is_valid_char_for_c_var('_'));
  EXPECT_TRUE(is_valid_char_for_c_var('0'));
  EXPECT_FALSE(is_valid_char_for_c_var('.'));
}

TEST(CName, CollisionsTakeTheFirstFreeSuffixOfTheirOwnBase)
{
  EXPECT_EQ(convert_all({"/a-b.txt", "/a_b.txt", "/a.b.txt"}),
            (std::vector<std::string>{"_a_b_txt", "_a_b_txt1", "_a_b_txt2"}));
  EXPECT_EQ(convert_all({"/x/y.z", "/x_y/z"}), (std::vector<std::string>{"_x_y_z", "_x_y_z1"}));
  // The third path turns into _a_b1, which is taken, so its suffix follows that whole name:
  // _a_b11, not _a_b2.
  EXPECT_EQ(convert_all({"/a-b", "/a_b", "/a_b1"}), (std::vector<std::string>{"_a_b", "_a_b1", "_a_b11"}));
}

TEST(CName, FailsWhenAllNineHundredNinetyNineCandidatesAreTaken)
{
  NameRegistry registry;
  // The bare name and suffixes 1 to 998 use up the 999 candidates.
  for (int n = 0; n < 999; ++n) {
    EXPECT_EQ(registry.claim("/a-b", 256), n == 0 ? "_a_b" : "_a_b" + std::to_string(n));
  }
  try {
    registry.claim("/a-b", 256);
    FAIL() << "expected a failure";
  } catch (const Fatal &f) {
    EXPECT_STREQ(f.what(), "Failed to get unique file name: \"/a-b\"\n");
  }
}

TEST(CName, NamesOf253CharactersOrMoreAreTooLong)
{
  NameRegistry registry;
  // 252 characters still pass: a three-digit suffix brings them to 255, below the 256 given.
  EXPECT_EQ(registry.claim("/" + std::string(251, 'a'), 256).size(), 252u);
  const std::string longer = "/" + std::string(252, 'a');
  try {
    registry.claim(longer, 256);
    FAIL() << "expected a failure";
  } catch (const Fatal &f) {
    EXPECT_EQ(std::string(f.what()), "File name too long: \"" + longer + "\"\n");
  }
  EXPECT_FALSE(registry.contains("_" + std::string(252, 'a'))) << "a refused name is not taken";
}

} // namespace
