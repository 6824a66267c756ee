#include "apps/http/wendrel/encode/hex_line_formatter.h"

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(WENDREL_X86_64)
#include <immintrin.h>
#if defined(_MSC_VER)
#include <intrin.h>
#endif
#endif

namespace wendrel::encode {

namespace {

// Each entry as the low five bytes of a word, so that one 8-byte store writes
// it (the three bytes beyond are overwritten by the next entry).
constexpr std::array<std::uint64_t, 256> make_words()
{
  std::array<std::uint64_t, 256> table{};
  for (std::size_t b = 0; b < 256; ++b) {
    for (std::size_t k = 0; k < kEntry; ++k) {
      const auto c = static_cast<std::uint64_t>(static_cast<unsigned char>(kEntries[b * kEntry + k]));
      table[b] |= std::endian::native == std::endian::little ? c << (8 * k) : c << (56 - 8 * k);
    }
  }
  return table;
}

constexpr std::array<std::uint64_t, 256> kEntryWords = make_words();

} // namespace

char *format_lines_portable(char *out, const unsigned char *bytes, std::size_t lines)
{
  for (; lines > 0; --lines, bytes += 16, out += 16 * kEntry + 2) {
    for (int k = 0; k < 15; ++k) {
      std::memcpy(out + k * kEntry, &kEntryWords[bytes[k]], 8);
    }
    // The last entry exactly, so nothing is stored past the line end.
    std::memcpy(out + 15 * kEntry, &kEntries[bytes[15] * kEntry], kEntry);
    out[16 * kEntry] = '\r';
    out[16 * kEntry + 1] = '\n';
  }
  return out;
}

#if defined(WENDREL_X86_64)
namespace {

// Shuffle masks for the five 16-byte pieces of a line's 80 entry bytes:
// where each piece takes its digits from the digit pairs of bytes 0-7 (lo)
// and 8-15 (hi), 0x80 elsewhere, and the fixed "0x" and "," around them.
struct LineMasks {
  alignas(16) unsigned char lo[5][16];
  alignas(16) unsigned char hi[5][16];
  alignas(16) unsigned char fixed[5][16];
};

constexpr LineMasks make_line_masks()
{
  LineMasks m{};
  for (int piece = 0; piece < 5; ++piece) {
    for (int j = 0; j < 16; ++j) {
      const int pos = 16 * piece + j;
      const int entry = pos / 5;
      const int col = pos % 5;
      m.lo[piece][j] = 0x80;
      m.hi[piece][j] = 0x80;
      m.fixed[piece][j] = col == 0 ? '0' : col == 1 ? 'x' : col == 4 ? ',' : 0;
      if (col == 2 || col == 3) {
        const auto from = static_cast<unsigned char>(2 * (entry % 8) + (col - 2));
        (entry < 8 ? m.lo : m.hi)[piece][j] = from;
      }
    }
  }
  return m;
}

constexpr LineMasks kLineMasks = make_line_masks();

} // namespace

bool cpu_has_ssse3()
{
#if defined(_MSC_VER) && !defined(__clang__)
  int regs[4];
  __cpuid(regs, 1);
  return (regs[2] & (1 << 9)) != 0; // ECX bit 9
#else
  return __builtin_cpu_supports("ssse3");
#endif
}

WENDREL_TARGET_SSSE3 char *format_lines_ssse3(char *out, const unsigned char *bytes, std::size_t lines)
{
  const auto load = [](const unsigned char *p) { return _mm_load_si128(reinterpret_cast<const __m128i *>(p)); };
  const __m128i digits = _mm_loadu_si128(reinterpret_cast<const __m128i *>("0123456789abcdef"));
  const __m128i nibble = _mm_set1_epi8(0x0f);
  __m128i lo[5], hi[5], fixed[5];
  for (int piece = 0; piece < 5; ++piece) {
    lo[piece] = load(kLineMasks.lo[piece]);
    hi[piece] = load(kLineMasks.hi[piece]);
    fixed[piece] = load(kLineMasks.fixed[piece]);
  }
  for (; lines > 0; --lines, bytes += 16, out += 16 * kEntry + 2) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes));
    const __m128i high_digits = _mm_shuffle_epi8(digits, _mm_and_si128(_mm_srli_epi16(x, 4), nibble));
    const __m128i low_digits = _mm_shuffle_epi8(digits, _mm_and_si128(x, nibble));
    const __m128i pairs_lo = _mm_unpacklo_epi8(high_digits, low_digits);
    const __m128i pairs_hi = _mm_unpackhi_epi8(high_digits, low_digits);
    for (int piece = 0; piece < 5; ++piece) {
      const __m128i text = _mm_or_si128(
          _mm_or_si128(_mm_shuffle_epi8(pairs_lo, lo[piece]), _mm_shuffle_epi8(pairs_hi, hi[piece])), fixed[piece]);
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16 * piece), text);
    }
    out[16 * kEntry] = '\r';
    out[16 * kEntry + 1] = '\n';
  }
  return out;
}
#endif

char *format_lines(char *out, const unsigned char *bytes, std::size_t lines)
{
#if defined(WENDREL_X86_64)
  static const bool has_ssse3 = cpu_has_ssse3();
  if (has_ssse3) {
    return format_lines_ssse3(out, bytes, lines);
  }
#endif
  return format_lines_portable(out, bytes, lines);
}

} // namespace wendrel::encode
