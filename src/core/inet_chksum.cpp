#include "core/inet_chksum.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// A 64-bit accumulator cannot overflow for any int count; folding until
// 16 bits remain equals the two folds of a 32-bit one.
u32_t fold(std::uint64_t acc)
{
  while ((acc >> 16) != 0) {
    acc = (acc >> 16) + (acc & 0xffffu);
  }
  return static_cast<u32_t>(acc);
}

u16_t swap_bytes(u32_t v)
{
  return static_cast<u16_t>(((v & 0xffu) << 8) | ((v >> 8) & 0xffu));
}

// The word at p, its first byte the low-order one on any host.
u32_t word_at(const u8_t *p)
{
  u16_t w;
  std::memcpy(&w, p, sizeof w);
  return std::endian::native == std::endian::little ? w : swap_bytes(w);
}

} // namespace

u16_t vorn_standard_chksum(const void *dataptr, int len)
{
  if (len <= 0) {
    return 0;
  }
  const auto *p = static_cast<const u8_t *>(dataptr);
  // Word reads fall on even addresses: an odd start sets its first byte
  // aside as the high byte of a pending word and swaps the result at the end,
  // which gives the sum of an even start.
  const bool odd = (reinterpret_cast<std::uintptr_t>(p) & 1u) != 0;
  u32_t pending = 0;
  if (odd) {
    pending = static_cast<u32_t>(*p++) << 8;
    --len;
  }
  std::uint64_t acc = 0;
  // Hot loop: the bulk of every checksum table.
  for (; len > 1; len -= 2, p += 2) {
    acc += word_at(p);
  }
  if (len == 1) {
    pending |= *p;
  }
  const u32_t sum = fold(acc + pending);
  return odd ? swap_bytes(sum) : static_cast<u16_t>(sum);
}

u16_t inet_chksum(const void *dataptr, u16_t len)
{
  return static_cast<u16_t>(~vorn_standard_chksum(dataptr, len));
}
