#include "apps/http/wendrel/encode/string_literal.h"

#include "apps/http/wendrel/encode/hex_line_formatter.h"
#include "apps/http/wendrel/encode/stretch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(WENDREL_X86_64)
#include <immintrin.h>
#endif

namespace wendrel::encode {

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

#if defined(WENDREL_X86_64)
// For four bytes whose escaped texts stand in four 4-byte slots: the shuffle
// that keeps all of a slot whose byte is escaped and the first character of a
// slot whose byte stands as itself, packed to the front, and the text's
// length; indexed by the four bytes' "stands as itself" bits.
struct Compaction {
  alignas(16) unsigned char shuffle[16][16];
  unsigned char len[16];
};

constexpr Compaction make_compaction()
{
  Compaction c{};
  for (unsigned m = 0; m < 16; ++m) {
    unsigned pos = 0;
    for (unsigned k = 0; k < 4; ++k) {
      for (unsigned j = 0; j < ((m >> k) & 1 ? 1u : 4u); ++j) {
        c.shuffle[m][pos++] = static_cast<unsigned char>(4 * k + j);
      }
    }
    c.len[m] = static_cast<unsigned char>(pos);
    for (; pos < 16; ++pos) {
      c.shuffle[m][pos] = 0x80;
    }
  }
  return c;
}

constexpr Compaction kCompaction = make_compaction();
#endif

} // namespace

char *escape_lines_portable(char *out, const unsigned char *bytes, std::size_t lines)
{
  for (; lines > 0; --lines, bytes += kLiteralLine) {
    *out++ = '"';
    out = escape_bytes(out, bytes, kLiteralLine);
    std::memcpy(out, "\"\r\n", 3);
    out += 3;
  }
  return out;
}

#if defined(WENDREL_X86_64)
namespace {

static_assert(kLiteralLine == 16, "one vector holds one line");

// One line of 16 bytes, without its quotes.
WENDREL_TARGET_SSSE3 inline char *escape_line_ssse3(char *out, const unsigned char *bytes)
{
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes));
  // Bytes of 0x80 and above are negative here, so two signed compares bound
  // the printable range.
  const __m128i printable =
      _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(0x1f)), _mm_cmplt_epi8(x, _mm_set1_epi8(0x7f)));
  const __m128i special =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\\')), _mm_cmpeq_epi8(x, _mm_set1_epi8('"'))),
                   _mm_cmpeq_epi8(x, _mm_set1_epi8('?')));
  const __m128i plain = _mm_andnot_si128(special, printable);
  const auto mask = static_cast<unsigned>(_mm_movemask_epi8(plain));
  if (mask == 0xffff) { // plain text, the common case in pages and scripts
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), x);
    return out + 16;
  }
  // Every byte as "\ooo" or itself and three spare characters, four to a vector.
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i seven = _mm_set1_epi8(7);
  const __m128i d1 = _mm_add_epi8(_mm_and_si128(_mm_srli_epi16(x, 6), _mm_set1_epi8(3)), zero);
  const __m128i d2 = _mm_add_epi8(_mm_and_si128(_mm_srli_epi16(x, 3), seven), zero);
  const __m128i d3 = _mm_add_epi8(_mm_and_si128(x, seven), zero);
  const __m128i lead = _mm_or_si128(_mm_and_si128(plain, x), _mm_andnot_si128(plain, _mm_set1_epi8('\\')));
  const __m128i lead_d1_lo = _mm_unpacklo_epi8(lead, d1);
  const __m128i lead_d1_hi = _mm_unpackhi_epi8(lead, d1);
  const __m128i d2_d3_lo = _mm_unpacklo_epi8(d2, d3);
  const __m128i d2_d3_hi = _mm_unpackhi_epi8(d2, d3);
  const __m128i slots[4] = {_mm_unpacklo_epi16(lead_d1_lo, d2_d3_lo), _mm_unpackhi_epi16(lead_d1_lo, d2_d3_lo),
                            _mm_unpacklo_epi16(lead_d1_hi, d2_d3_hi), _mm_unpackhi_epi16(lead_d1_hi, d2_d3_hi)};
  for (unsigned g = 0; g < 4; ++g) {
    const unsigned m = (mask >> (4 * g)) & 15;
    const __m128i keep = _mm_load_si128(reinterpret_cast<const __m128i *>(kCompaction.shuffle[m]));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_shuffle_epi8(slots[g], keep));
    out += kCompaction.len[m];
  }
  return out;
}

} // namespace

WENDREL_TARGET_SSSE3 char *escape_lines_ssse3(char *out, const unsigned char *bytes, std::size_t lines)
{
  for (; lines > 0; --lines, bytes += kLiteralLine) {
    *out++ = '"';
    out = escape_line_ssse3(out, bytes);
    std::memcpy(out, "\"\r\n", 3);
    out += 3;
  }
  return out;
}
#endif

namespace {

// Hot path: whole lines are the bulk of the string form. Picks the fastest
// way this processor has.
char *escape_lines(char *out, const unsigned char *bytes, std::size_t lines)
{
#if defined(WENDREL_X86_64)
  static const bool has_ssse3 = cpu_has_ssse3();
  if (has_ssse3) {
    return escape_lines_ssse3(out, bytes, lines);
  }
#endif
  return escape_lines_portable(out, bytes, lines);
}

// Part of a line, as its own literal.
char *quoted(char *out, const unsigned char *bytes, std::size_t n)
{
  *out++ = '"';
  out = escape_bytes(out, bytes, n);
  *out++ = '"';
  return out;
}

} // namespace

char *format_string_literal(char *out, const unsigned char *bytes, std::size_t len, int *counter)
{
  const unsigned char *end = bytes + len;
  int i = *counter;
  // Bytes up to the next line start.
  if (i % kLiteralLine != 0 && bytes != end) {
    const auto n = std::min(static_cast<std::size_t>(kLiteralLine - i % kLiteralLine), len);
    out = quoted(out, bytes, n);
    bytes += n;
    i += static_cast<int>(n);
    if (i % kLiteralLine == 0) {
      *out++ = '\r';
      *out++ = '\n';
    }
  }
  const std::size_t lines = static_cast<std::size_t>(end - bytes) / kLiteralLine;
  out = escape_lines(out, bytes, lines);
  bytes += lines * kLiteralLine;
  i += static_cast<int>(lines * kLiteralLine);
  // A last, partial line: no line end is due inside it.
  if (bytes != end) {
    i += static_cast<int>(end - bytes);
    out = quoted(out, bytes, static_cast<std::size_t>(end - bytes));
  }
  *counter = i;
  return out;
}

int file_put_string(output::Sink &file, const char *bytes, int len, int *counter)
{
  return put_in_steps<string_literal_max_text, format_string_literal>(file, bytes, len, counter);
}

int write_string_name_section(output::Sink &data_file, const std::string &qualifiedName)
{
  // The zero and the fill are bytes of the literal.
  std::string section = qualifiedName;
  section.append(4 - qualifiedName.size() % 4, '\0');
  int i = 0;
  file_put_string(data_file, section.data(), static_cast<int>(section.size()), &i);
  data_file.write("\r\n");
  return i;
}

} // namespace wendrel::encode
