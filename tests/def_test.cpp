#include "core/def.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

using namespace vorn::core;

namespace {

struct ItoaCase {
  int number;
  std::size_t bufsize;
  const char *expected;
};

TEST(VornItoa, WritesDecimalTextOrEmptyWhenItDoesNotFit)
{
  const ItoaCase cases[] = {
      {0, 2, "0"},
      {123, 4, "123"},
      {123, 3, ""},
      {-5, 3, "-5"},
      {-5, 2, ""},
      {7, 1, ""},
      {-7, 1, ""},
      {1234, 256, "1234"},
      {2147483647, 11, "2147483647"},
      {-2147483647 - 1, 12, "-2147483648"},
      {-2147483647 - 1, 11, ""},
  };
  for (const ItoaCase &c : cases) {
    char buf[300];
    std::memset(buf, 'x', sizeof buf);
    vorn_itoa(buf, c.bufsize, c.number);
    EXPECT_STREQ(buf, c.expected) << c.number << " in " << c.bufsize << " bytes";
    EXPECT_EQ(buf[c.bufsize], 'x') << "wrote past the buffer";
  }
}

TEST(VornItoa, ZeroSizedBufferIsLeftUntouched)
{
  char buf[2] = {'x', 'y'};
  vorn_itoa(buf, 0, 42);
  EXPECT_EQ(buf[0], 'x');
  EXPECT_EQ(buf[1], 'y');
}

// Folded at compile time, and laid out most significant byte first in memory
// whatever this host's order.
static_assert(std::bit_cast<std::array<u8_t, 2>>(vorn_htons(0x1234)) == std::array<u8_t, 2>{0x12, 0x34});
static_assert(vorn_ntohs(std::bit_cast<u16_t>(std::array<u8_t, 2>{0x12, 0x34})) == 0x1234);
static_assert(std::bit_cast<std::array<u8_t, 4>>(vorn_htonl(0x12345678)) ==
              std::array<u8_t, 4>{0x12, 0x34, 0x56, 0x78});
static_assert(vorn_ntohl(std::bit_cast<u32_t>(std::array<u8_t, 4>{0x12, 0x34, 0x56, 0x78})) == 0x12345678);

TEST(ByteOrder, AgreesWithTheCLibrary)
{
  for (u32_t v = 0; v <= 0xffff; ++v) {
    const auto x = static_cast<u16_t>(v);
    ASSERT_EQ(vorn_htons(x), htons(x)) << v;
    ASSERT_EQ(vorn_ntohs(x), ntohs(x)) << v;
  }
  std::mt19937 gen(6);
  std::vector<u32_t> values = {0, 1, 0xff, 0x100, 0xffff, 0x10000, 0x80000000u, 0xffffffffu};
  for (int k = 0; k < 100000; ++k) {
    values.push_back(static_cast<u32_t>(gen()));
  }
  for (u32_t x : values) {
    ASSERT_EQ(vorn_htonl(x), htonl(x)) << x;
    ASSERT_EQ(vorn_ntohl(x), ntohl(x)) << x;
  }
}

int sign(int v)
{
  return (v > 0) - (v < 0);
}

using namespace std::string_view_literals;

// Pairs of texts, each used both ways round: as two texts to compare, and
// as a buffer and a token to search for. Bounds run over every length.
const std::pair<std::string_view, std::string_view> kTextPairs[] = {
    {"", ""},
    {"abc", ""},
    {"", "abc"},
    {"abc", "abc"},
    {"Content-Length", "content-length"},
    {"HTTP/1.1 200 OK", "http/1.1"},
    {"GET /index.html HTTP/1.0", "INDEX.HTML"},
    {"abc", "abd"},
    {"abc", "ab"},
    {"aaab", "aab"},
    {"xxAbAbAc", "abac"},
    {"ends with TOKEN", "token"},
    {"Z_", "z_"},
    {"_", "A"}, // between Z and a: folding to lower case puts it before a
    {"@", "`"}, // just outside A-Z and a-z: never folded
    {"[", "{"},
    {"\xc9t\xc9", "\xe9t\xe9"}, // Latin-1 letters: ASCII folding leaves them apart
    {"\xc9t\xc9", "\xc9T"},
    {"abc\0xyz"sv, "xyz"}, // nothing is read past the terminator, whatever the bound
    {"abc\0xyz"sv, "abc"},
    {"ab\0x"sv, "AB\0y"sv}, // equal: comparison ends at the terminator
    {"mississippi", "issip"},
    {"mississippi", "ISSIPI"},
};

TEST(StringRoutines, CompareLikeTheCLibrary)
{
  for (const auto &[first, second] : kTextPairs) {
    for (const auto &[a, b] : {std::pair{first, second}, std::pair{second, first}}) {
      EXPECT_EQ(sign(vorn_stricmp(a.data(), b.data())), sign(strcasecmp(a.data(), b.data()))) << a << " | " << b;
      std::vector<std::size_t> bounds = {SIZE_MAX};
      for (std::size_t n = 0; n <= std::max(a.size(), b.size()) + 1; ++n) {
        bounds.push_back(n);
      }
      for (std::size_t n : bounds) {
        EXPECT_EQ(sign(vorn_strnicmp(a.data(), b.data(), n)), sign(strncasecmp(a.data(), b.data(), n)))
            << a << " | " << b << " within " << n;
        // Texts without letters of differing case compare as plain bytes.
        if (std::strncmp(a.data(), b.data(), n) == 0) {
          EXPECT_EQ(vorn_strnicmp(a.data(), b.data(), n), 0) << a << " | " << b << " within " << n;
        }
      }
    }
  }
}

// Offset of a match in the haystack, or -1.
long offset_in(const char *haystack, const void *match)
{
  return match == nullptr ? -1 : static_cast<const char *>(match) - haystack;
}

TEST(StringRoutines, SearchLikeTheCLibrary)
{
  for (const auto &[first, second] : kTextPairs) {
    for (const auto &[buffer, token] : {std::pair{first, second}, std::pair{second, first}}) {
      std::vector<std::size_t> bounds = {SIZE_MAX};
      for (std::size_t n = 0; n <= buffer.size() + 1; ++n) {
        bounds.push_back(n);
      }
      for (std::size_t n : bounds) {
        // What the search may look at: the first n bytes, up to the terminator.
        const std::string hay(buffer.data(), strnlen(buffer.data(), n));
        const std::size_t token_len = std::strlen(token.data());
        EXPECT_EQ(offset_in(buffer.data(), vorn_strnstr(buffer.data(), token.data(), n)),
                  offset_in(hay.data(), memmem(hay.data(), hay.size(), token.data(), token_len)))
            << buffer << " | " << token << " within " << n;
        EXPECT_EQ(offset_in(buffer.data(), vorn_strnistr(buffer.data(), token.data(), n)),
                  offset_in(hay.data(), strcasestr(hay.c_str(), token.data())))
            << buffer << " | " << token << " within " << n << ", either case";
      }
    }
  }
}

} // namespace
