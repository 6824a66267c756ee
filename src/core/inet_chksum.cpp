#include "core/inet_chksum.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

namespace vorn::core {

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

// Sum of the first limit bytes of the chain (all of them if it has fewer).
// A buffer that starts at an odd offset of the chain pairs its bytes the
// other way round, so its own sum goes in byte-swapped.
u32_t chain_sum(const vorn_pbuf *p, u32_t limit)
{
  std::uint64_t acc = 0;
  bool odd = false;
  for (; p != nullptr && limit > 0; p = p->next) {
    const u16_t n = static_cast<u16_t>(std::min<u32_t>(p->len, limit));
    const u16_t sum = vorn_standard_chksum(p->payload, n);
    acc += odd ? swap_bytes(sum) : sum;
    odd = odd != ((n & 1u) != 0);
    limit -= n;
  }
  return fold(acc);
}

constexpr u32_t kWholeChain = std::numeric_limits<u32_t>::max();

// The pseudo header's sum and the chain's, complemented. Every pseudo header
// has an even length, so the chain's first byte is the low byte of a word.
u16_t complement_with_chain(const u8_t *pseudo, int pseudo_len, const vorn_pbuf *p, u32_t limit)
{
  const u32_t sum = fold(std::uint64_t{vorn_standard_chksum(pseudo, pseudo_len)} + chain_sum(p, limit));
  return static_cast<u16_t>(~sum);
}

void put_be(u8_t *at, u32_t value, int bytes)
{
  for (int k = bytes - 1; k >= 0; --k, value >>= 8) {
    at[k] = static_cast<u8_t>(value);
  }
}

// IPv4 pseudo header: source, destination, a zero byte, protocol, length.
u16_t ip4_pseudo(const vorn_pbuf *p, u8_t proto, u16_t proto_len, u32_t limit, const u8_t *src, const u8_t *dest)
{
  u8_t pseudo[12] = {};
  std::memcpy(pseudo, src, 4);
  std::memcpy(pseudo + 4, dest, 4);
  pseudo[9] = proto;
  put_be(pseudo + 10, proto_len, 2);
  return complement_with_chain(pseudo, sizeof pseudo, p, limit);
}

// IPv6 pseudo header: source, destination, 32-bit length, three zero bytes,
// next header.
u16_t ip6_pseudo(const vorn_pbuf *p, u8_t proto, u32_t proto_len, u32_t limit, const u8_t *src, const u8_t *dest)
{
  u8_t pseudo[40] = {};
  std::memcpy(pseudo, src, 16);
  std::memcpy(pseudo + 16, dest, 16);
  put_be(pseudo + 32, proto_len, 4);
  pseudo[39] = proto;
  return complement_with_chain(pseudo, sizeof pseudo, p, limit);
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

u16_t vorn_inet_chksum_pbuf(const struct vorn_pbuf *p)
{
  return static_cast<u16_t>(~chain_sum(p, kWholeChain));
}

u16_t vorn_inet_chksum_pseudo(const struct vorn_pbuf *p, u8_t proto, u16_t proto_len, const u8_t *src, const u8_t *dest)
{
  return ip4_pseudo(p, proto, proto_len, kWholeChain, src, dest);
}

u16_t vorn_inet_chksum_pseudo_partial(const struct vorn_pbuf *p, u8_t proto, u16_t proto_len, u16_t chksum_len,
                                      const u8_t *src, const u8_t *dest)
{
  return ip4_pseudo(p, proto, proto_len, chksum_len, src, dest);
}

u16_t vorn_ip6_chksum_pseudo(const struct vorn_pbuf *p, u8_t proto, u32_t proto_len, const u8_t *src, const u8_t *dest)
{
  return ip6_pseudo(p, proto, proto_len, kWholeChain, src, dest);
}

u16_t vorn_ip6_chksum_pseudo_partial(const struct vorn_pbuf *p, u8_t proto, u32_t proto_len, u16_t chksum_len,
                                     const u8_t *src, const u8_t *dest)
{
  return ip6_pseudo(p, proto, proto_len, chksum_len, src, dest);
}

u16_t vorn_chksum_copy(void *dst, const void *src, u16_t len)
{
  std::memcpy(dst, src, len);
  return vorn_standard_chksum(dst, len);
}

} // namespace vorn::core
