#include "core/inet_chksum.h"

#include <gtest/gtest.h>

#include "support/reference.h"

#include <algorithm>
#include <vector>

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
