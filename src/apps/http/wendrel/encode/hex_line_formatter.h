#ifndef WENDREL_HEX_LINE_FORMATTER_H
#define WENDREL_HEX_LINE_FORMATTER_H

#include "apps/http/wendrel/base/compiler.h"

#include <array>
#include <cstddef>

namespace wendrel::encode {

// The hex line formatter (the byte list's writer, byte_list.h, uses it):
// whole lines of the byte list, 16 entries "0x%02x," and "\r\n" per 16
// bytes. The bulk of every generated file is made here.

inline constexpr std::size_t kEntry = 5; // "0x", two digits, ","

constexpr std::array<char, 256 * kEntry> make_entries()
{
  constexpr const char *digits = "0123456789abcdef";
  std::array<char, 256 * kEntry> table{};
  for (std::size_t b = 0; b < 256; ++b) {
    table[b * kEntry + 0] = '0';
    table[b * kEntry + 1] = 'x';
    table[b * kEntry + 2] = digits[b >> 4];
    table[b * kEntry + 3] = digits[b & 15];
    table[b * kEntry + 4] = ',';
  }
  return table;
}

inline constexpr std::array<char, 256 *kEntry> kEntries = make_entries();

// Formats lines * 16 bytes as whole lines; returns the end of the text
// (lines * 82 characters). Picks the fastest way this processor has.
char *format_lines(char *out, const unsigned char *bytes, std::size_t lines);

// The ways format_lines picks from, for tests that compare them.
char *format_lines_portable(char *out, const unsigned char *bytes, std::size_t lines);
#if defined(WENDREL_X86_64)
bool cpu_has_ssse3();
char *format_lines_ssse3(char *out, const unsigned char *bytes, std::size_t lines);
#endif

} // namespace wendrel::encode

#endif
