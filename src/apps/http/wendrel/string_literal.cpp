#include "string_literal.h"

#include "stretch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr bool stands_as_itself(unsigned b)
{
  return b >= 0x20 && b <= 0x7e && b != '\\' && b != '"' && b != '?';
}

// Each byte's text (itself, or "\ooo") in the first four bytes of a word as
// memory holds it, padded so that one 4-byte store writes it, and its length
// in the high half.
constexpr std::array<std::uint64_t, 256> make_escapes()
{
  std::array<std::uint64_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    const bool plain = stands_as_itself(b);
    const unsigned char text[4] = {plain ? static_cast<unsigned char>(b) : static_cast<unsigned char>('\\'),
                                   static_cast<unsigned char>(plain ? 0 : '0' + (b >> 6)),
                                   static_cast<unsigned char>(plain ? 0 : '0' + ((b >> 3) & 7)),
                                   static_cast<unsigned char>(plain ? 0 : '0' + (b & 7))};
    std::uint64_t word = plain ? 1ull << 32 : 4ull << 32;
    for (unsigned k = 0; k < 4; ++k) {
      word |= std::endian::native == std::endian::little ? std::uint64_t{text[k]} << (8 * k)
                                                         : std::uint64_t{text[k]} << (24 - 8 * k);
    }
    table[b] = word;
  }
  return table;
}

constexpr std::array<std::uint64_t, 256> kEscapes = make_escapes();

char *escape_bytes(char *out, const unsigned char *bytes, std::size_t n)
{
  for (const unsigned char *end = bytes + n; bytes != end; ++bytes) {
    const std::uint64_t e = kEscapes[*bytes];
    const auto text = static_cast<std::uint32_t>(e);
    std::memcpy(out, &text, 4);
    out += e >> 32;
  }
  return out;
}

// Hot loop: one line of kLiteralLine bytes, the bulk of the string form.
// Lines of plain text, the common case in pages and scripts, are copied whole.
char *escape_line(char *out, const unsigned char *bytes)
{
#if defined(__SSE2__)
  static_assert(kLiteralLine % 16 == 0);
  for (int k = 0; k < kLiteralLine; k += 16, bytes += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes));
    // Bytes of 0x80 and above are negative here, so two signed compares
    // bound the printable range.
    const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(0x1f)), _mm_cmplt_epi8(x, _mm_set1_epi8(0x7f)));
    const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\\')), _mm_cmpeq_epi8(x, _mm_set1_epi8('"'))),
                                         _mm_cmpeq_epi8(x, _mm_set1_epi8('?')));
    if (_mm_movemask_epi8(_mm_andnot_si128(special, printable)) == 0xffff) {
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out), x);
      out += 16;
    } else {
      out = escape_bytes(out, bytes, 16);
    }
  }
  return out;
#else
  return escape_bytes(out, bytes, kLiteralLine);
#endif
}

} // namespace

char *format_string_literal(char *out, const unsigned char *bytes, std::size_t len, int *counter)
{
  const unsigned char *end = bytes + len;
  int i = *counter;
  while (bytes != end) {
    const auto room = static_cast<std::size_t>(kLiteralLine - i % kLiteralLine);
    const std::size_t n = std::min(room, static_cast<std::size_t>(end - bytes));
    *out++ = '"';
    out = n == static_cast<std::size_t>(kLiteralLine) ? escape_line(out, bytes) : escape_bytes(out, bytes, n);
    *out++ = '"';
    bytes += n;
    i += static_cast<int>(n);
    if (i % kLiteralLine == 0) {
      *out++ = '\r';
      *out++ = '\n';
    }
  }
  *counter = i;
  return out;
}

int file_put_string(Sink &file, const char *bytes, int len, int *counter)
{
  return put_in_steps<string_literal_max_text, format_string_literal>(file, bytes, len, counter);
}

int write_string_name_section(Sink &data_file, const std::string &qualifiedName)
{
  // The zero and the fill are bytes of the literal.
  std::string section = qualifiedName;
  section.append(4 - qualifiedName.size() % 4, '\0');
  int i = 0;
  file_put_string(data_file, section.data(), static_cast<int>(section.size()), &i);
  data_file.write("\r\n");
  return i;
}
