#ifndef VORN_CORE_DEF_H
#define VORN_CORE_DEF_H

#include "vorn/arch.h"

#include <array>
#include <bit>
#include <cstddef>

namespace vorn::core {

// Writes the decimal text of number into result (bufsize bytes, terminator
// included). A text that does not fit gives the empty text; bufsize 0 writes
// nothing.
void vorn_itoa(char *result, std::size_t bufsize, int number);

// Byte-order conversion. Each is defined by the bytes in memory, so it holds
// on either host byte order and folds to a constant.

// The value whose bytes in memory are those of x, most significant first.
constexpr u16_t vorn_htons(u16_t x)
{
  return std::bit_cast<u16_t>(std::array<u8_t, 2>{static_cast<u8_t>(x >> 8), static_cast<u8_t>(x)});
}
// The value of x's bytes in memory read most significant first.
constexpr u16_t vorn_ntohs(u16_t x)
{
  const auto b = std::bit_cast<std::array<u8_t, 2>>(x);
  return static_cast<u16_t>(b[0] << 8 | b[1]);
}
// The value whose bytes in memory are those of x, most significant first.
constexpr u32_t vorn_htonl(u32_t x)
{
  return std::bit_cast<u32_t>(std::array<u8_t, 4>{static_cast<u8_t>(x >> 24), static_cast<u8_t>(x >> 16),
                                                  static_cast<u8_t>(x >> 8), static_cast<u8_t>(x)});
}
// The value of x's bytes in memory read most significant first.
constexpr u32_t vorn_ntohl(u32_t x)
{
  const auto b = std::bit_cast<std::array<u8_t, 4>>(x);
  return static_cast<u32_t>(b[0]) << 24 | static_cast<u32_t>(b[1]) << 16 | static_cast<u32_t>(b[2]) << 8 | b[3];
}

// String routines. Case folding is ASCII only (A-Z to a-z) and never
// consults the locale; bytes compare as unsigned char.

// The first occurrence of token in the first n bytes of buffer (fewer if
// its terminator comes first), or null. An empty token is found at buffer.
const char *vorn_strnstr(const char *buffer, const char *token, std::size_t n);
// As vorn_strnstr, with letters matched in either case.
const char *vorn_strnistr(const char *buffer, const char *token, std::size_t n);

// Compares two texts ignoring case: negative, zero or positive as str1 sorts
// before, with or after str2.
int vorn_stricmp(const char *str1, const char *str2);
// As vorn_stricmp over at most the first len bytes.
int vorn_strnicmp(const char *str1, const char *str2, std::size_t len);

} // namespace vorn::core

#endif
