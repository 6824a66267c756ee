#include "support/reference.h"

#include "core/inet_chksum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vorn::core;

namespace {

TEST(StandardChksum, KnownSums)
{
  EXPECT_EQ(vorn_standard_chksum("abc", 3), 0x62c4);
  const unsigned char zeros[10] = {};
  EXPECT_EQ(vorn_standard_chksum(zeros, 10), 0x0000);
  const unsigned char ones[2] = {0xff, 0xff};
  EXPECT_EQ(vorn_standard_chksum(ones, 2), 0xffff);
  EXPECT_EQ(vorn_standard_chksum("abc", 0), 0);
  EXPECT_EQ(vorn_standard_chksum("abc", -4), 0);
  // Carries fold back in: 0xffff + 0x0001 is 0x0001 in one's complement.
  const unsigned char carry[4] = {0xff, 0xff, 0x01, 0x00};
  EXPECT_EQ(vorn_standard_chksum(carry, 4), 0x0001);
}

// Byte pairs with the first byte low, carries folded back in at the end.
u16_t reference_sum(const unsigned char *bytes, std::size_t len)
{
  unsigned long long sum = 0;
  for (std::size_t k = 0; k < len; k += 2) {
    sum += bytes[k] + (k + 1 < len ? bytes[k + 1] << 8 : 0);
  }
  while (sum >> 16 != 0) {
    sum = (sum & 0xffff) + (sum >> 16);
  }
  return static_cast<u16_t>(sum);
}

void expect_sum_at_both_parities(const std::vector<unsigned char> &bytes)
{
  // Two copies, one starting on an even address and one on an odd one.
  alignas(8) static unsigned char room[65536 + 8];
  ASSERT_LE(bytes.size(), sizeof room - 8);
  const u16_t expected = reference_sum(bytes.data(), bytes.size());
  for (std::size_t shift : {0, 1}) {
    unsigned char *at = room + shift;
    std::copy(bytes.begin(), bytes.end(), at);
    EXPECT_EQ(vorn_standard_chksum(at, static_cast<int>(bytes.size())), expected)
        << bytes.size() << " bytes at " << (shift != 0 ? "an odd" : "an even") << " address";
  }
}

TEST(StandardChksum, MatchesPlainByteSumAtEvenAndOddAddresses)
{
  const std::vector<unsigned char> data = random_bytes(65535, 3);
  for (std::size_t len = 0; len <= 300; ++len) {
    expect_sum_at_both_parities(std::vector<unsigned char>(data.begin(), data.begin() + len));
  }
  expect_sum_at_both_parities(data);
  expect_sum_at_both_parities(std::vector<unsigned char>(data.begin(), data.end() - 1));
  // All ones: the largest sum a call can collect, every carry folded.
  expect_sum_at_both_parities(std::vector<unsigned char>(65535, 0xff));
}

} // namespace

// Chains, pseudo headers and the copying sum, checked against values that
// come from outside this code: the RFC 1071 example and real packets.
namespace {

std::vector<u8_t> from_hex(const char *hex)
{
  std::vector<u8_t> bytes;
  for (; hex[0] != '\0' && hex[1] != '\0'; hex += 2) {
    bytes.push_back(static_cast<u8_t>(std::stoi(std::string(hex, 2), nullptr, 16)));
  }
  return bytes;
}

// Bytes as a chain of buffers cut at the given offsets. Each buffer has an
// allocation of its own, so a read past its len is caught under ASan; bit k
// of odd_starts puts buffer k at an odd address.
class Chain {
public:
  Chain(const std::vector<u8_t> &bytes, const std::vector<std::size_t> &cuts, unsigned odd_starts)
  {
    std::size_t from = 0;
    for (std::size_t k = 0; k <= cuts.size(); ++k) {
      const std::size_t to = k < cuts.size() ? cuts[k] : bytes.size();
      const std::size_t shift = (odd_starts >> k) & 1u;
      auto &room = rooms_.emplace_back(shift + (to - from));
      std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to),
                room.begin() + static_cast<std::ptrdiff_t>(shift));
      bufs_.push_back(
          {nullptr, room.data() + shift, static_cast<u16_t>(bytes.size() - from), static_cast<u16_t>(to - from)});
      from = to;
    }
    for (std::size_t k = 0; k + 1 < bufs_.size(); ++k) {
      bufs_[k].next = &bufs_[k + 1];
    }
  }
  const vorn_pbuf *head() const { return bufs_.data(); }

private:
  std::vector<std::vector<u8_t>> rooms_;
  std::vector<vorn_pbuf> bufs_;
};

// Calls check with every chain of one, two and three buffers that bytes can
// be cut into, under every mix of even and odd start addresses.
template <class Check> void for_every_chain(const std::vector<u8_t> &bytes, Check check)
{
  const std::size_t n = bytes.size();
  for (std::size_t a = 0; a <= n; ++a) {
    for (std::size_t b = a; b <= n; ++b) {
      for (unsigned odd = 0; odd < 8; ++odd) {
        check(Chain(bytes, {a, b}, odd),
              "cut at " + std::to_string(a) + " and " + std::to_string(b) + ", odd starts " + std::to_string(odd));
      }
    }
  }
  for (unsigned odd = 0; odd < 2; ++odd) {
    check(Chain(bytes, {}, odd), "one buffer, odd start " + std::to_string(odd));
  }
}

TEST(ChainChksum, Rfc1071ExampleAcrossEverySplit)
{
  // RFC 1071 section 3: these bytes sum to ddf2 as big-endian words; read
  // first byte low, the same sum is f2dd.
  const std::vector<u8_t> bytes = from_hex("0001f203f4f5f6f7");
  EXPECT_EQ(vorn_standard_chksum(bytes.data(), 8), 0xf2dd);
  for_every_chain(bytes, [](const Chain &chain, const std::string &how) {
    EXPECT_EQ(vorn_inet_chksum_pbuf(chain.head()), static_cast<u16_t>(~0xf2dd)) << how;
  });
  // Odd total lengths: the last byte alone is a word's low byte.
  const std::vector<u8_t> odd = from_hex("0001f203f4f5f6");
  for_every_chain(odd, [](const Chain &chain, const std::string &how) {
    EXPECT_EQ(vorn_inet_chksum_pbuf(chain.head()), static_cast<u16_t>(~(0x0100 + 0x03f2 + 0xf5f4 + 0x00f6))) << how;
  });
}

// A packet as captured: IP header, then the upper-layer bytes with their
// checksum field filled in by an independent implementation.
struct Packet {
  const char *name;
  const char *hex;
  std::size_t field;    // offset of the checksum field in the upper-layer bytes
  std::size_t coverage; // bytes the checksum covers, 0 for all (UDP-Lite)
};

const Packet kPackets[] = {
    {"IPv4 UDP (DNS query)",
     "450000381c46400040119b13c0a8010ac0a80101c35000350024d51c123401000001000000000000076578616d706c65036f726700000100",
     6, 0},
    {"IPv4 TCP (segment with options and data)",
     "450000471c4640004006d8180a000002cb007150ad2100503e8a91c200c0ffee801801f670b300000101080a0a1b2c3d01020304474554"
     "202f6120485454502f312e300d0a0d0a",
     16, 0},
    {"IPv4 UDP-Lite (coverage 12 of 29)",
     "450000311c4640004088bb8dac100504ac10054d1b581b59000c83557061727469616c20636f7665726167652064617461", 6, 12},
    {"IPv6 UDP",
     "600000000017114020010db800000000000000000000000120010db80000000100000000000000021633163300173d5777656e6472656c"
     "2073617973206869",
     6, 0},
    {"IPv6 ICMPv6 (echo request)",
     "60000000000f3a40fe80000000000000021a2bfffe3c4d5eff0200000000000000000000000000018000f23712340007000102030405fe",
     2, 0},
    {"IPv6 UDP-Lite (coverage 9 of 15)",
     "60000000000f884020010db800000000000000000000000a20010db800000000000000000000000b2328232900095e86ffeeddccbbaa99",
     6, 9},
};

struct Parsed {
  bool v6;
  u8_t proto;
  const u8_t *src;
  const u8_t *dest;
  std::vector<u8_t> upper;
};

Parsed parse(const std::vector<u8_t> &ip)
{
  if (ip[0] >> 4 == 6) {
    return {true, ip[6], &ip[8], &ip[24], std::vector<u8_t>(ip.begin() + 40, ip.end())};
  }
  const std::size_t header = (ip[0] & 0x0fu) * 4u;
  return {false, ip[9], &ip[12], &ip[16],
          std::vector<u8_t>(ip.begin() + static_cast<std::ptrdiff_t>(header), ip.end())};
}

u16_t pseudo_chksum(const Parsed &pkt, const vorn_pbuf *p, std::size_t coverage)
{
  const auto len = static_cast<u16_t>(pkt.upper.size());
  if (pkt.v6) {
    return coverage == 0
               ? vorn_ip6_chksum_pseudo(p, pkt.proto, len, pkt.src, pkt.dest)
               : vorn_ip6_chksum_pseudo_partial(p, pkt.proto, len, static_cast<u16_t>(coverage), pkt.src, pkt.dest);
  }
  return coverage == 0
             ? vorn_inet_chksum_pseudo(p, pkt.proto, len, pkt.src, pkt.dest)
             : vorn_inet_chksum_pseudo_partial(p, pkt.proto, len, static_cast<u16_t>(coverage), pkt.src, pkt.dest);
}

TEST(PseudoChksum, RealPacketsAcrossEverySplit)
{
  for (const Packet &packet : kPackets) {
    const std::vector<u8_t> ip = from_hex(packet.hex);
    const Parsed pkt = parse(ip);
    if (!pkt.v6) {
      EXPECT_EQ(inet_chksum(ip.data(), 20), 0) << packet.name << ": IPv4 header checksum";
    }
    std::vector<u8_t> zeroed = pkt.upper;
    // The field as stored, low-order byte first.
    const u16_t field = static_cast<u16_t>(zeroed[packet.field] | zeroed[packet.field + 1] << 8);
    zeroed[packet.field] = 0;
    zeroed[packet.field + 1] = 0;
    for_every_chain(zeroed, [&](const Chain &chain, const std::string &how) {
      EXPECT_EQ(pseudo_chksum(pkt, chain.head(), packet.coverage), field) << packet.name << ", " << how;
    });
    // A receiver's check: over the bytes as sent, the checksum comes out 0.
    const Chain sent(pkt.upper, {pkt.upper.size() / 2}, 1);
    EXPECT_EQ(pseudo_chksum(pkt, sent.head(), packet.coverage), 0) << packet.name << " as sent";
    // A partial checksum covering at least the whole chain is the whole one.
    const Chain whole(zeroed, {}, 0);
    for (std::size_t coverage : {zeroed.size(), zeroed.size() + 1, std::size_t{65535}}) {
      EXPECT_EQ(pseudo_chksum(pkt, whole.head(), coverage), pseudo_chksum(pkt, whole.head(), 0)) << packet.name;
    }
  }
}

TEST(PseudoChksum, Ip6LengthCountsBothHalves)
{
  // In one's complement, the length words 0x0001 and 0x0005 sum as one
  // word 0x0006 does.
  const std::vector<u8_t> bytes = from_hex("0102030405");
  const Chain chain(bytes, {}, 0);
  const std::vector<u8_t> addr = from_hex("20010db8000000000000000000000001");
  EXPECT_EQ(vorn_ip6_chksum_pseudo(chain.head(), 17, 0x00010005u, addr.data(), addr.data()),
            vorn_ip6_chksum_pseudo(chain.head(), 17, 0x00000006u, addr.data(), addr.data()));
}

TEST(ChksumCopy, CopiesAndSumsAtEveryAlignment)
{
  const std::vector<unsigned char> data = random_bytes(65536, 5);
  std::vector<unsigned char> to(65536 + 2);
  const std::vector<u8_t> rfc = from_hex("0001f203f4f5f6f7");
  EXPECT_EQ(vorn_chksum_copy(to.data(), rfc.data(), 8), 0xf2dd);
  for (std::size_t len :
       {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{255}, std::size_t{65535}}) {
    for (std::size_t src_shift : {0, 1}) {
      for (std::size_t dst_shift : {0, 1}) {
        std::fill(to.begin(), to.end(), 0xa5);
        const unsigned char *from = data.data() + src_shift;
        EXPECT_EQ(vorn_chksum_copy(to.data() + dst_shift, from, static_cast<u16_t>(len)), reference_sum(from, len))
            << len << " bytes";
        EXPECT_TRUE(std::equal(from, from + len, to.begin() + static_cast<std::ptrdiff_t>(dst_shift))) << len;
        EXPECT_EQ(to[dst_shift + len], 0xa5) << "copied past " << len << " bytes";
      }
    }
  }
}

} // namespace
