#include "core/inet_chksum.h"

#include <gtest/gtest.h>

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

TEST(StandardChksum, SameSumAtEvenAndOddAddresses)
{
  std::vector<unsigned char> bytes(2051);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<unsigned char>(i * 131 + 7);
  }
  std::vector<unsigned char> shifted(bytes.size() + 1);
  for (int len : {1, 2, 3, 16, 1023, 1024, 2050}) {
    std::copy(bytes.begin(), bytes.begin() + len, shifted.begin() + 1);
    const unsigned char *even = bytes.data();
    const unsigned char *odd = shifted.data() + 1;
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(even) % 2, 0u);
    EXPECT_EQ(vorn_standard_chksum(even, len), vorn_standard_chksum(odd, len)) << len;
  }
}

TEST(InetChksum, IsTheComplementedSum)
{
  EXPECT_EQ(inet_chksum("abc", 3), static_cast<u16_t>(~0x62c4));
}

} // namespace
