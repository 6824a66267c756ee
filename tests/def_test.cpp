#include "core/def.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct ItoaCase {
  int number;
  std::size_t bufsize;
  const char *expected;
};

TEST(VornItoa, WritesDecimalTextOrEmptyWhenItDoesNotFit)
{
  const ItoaCase cases[] = {
      {0, 2, "0"},         {123, 4, "123"},     {123, 3, ""},  {-5, 3, "-5"},
      {-5, 2, ""},         {7, 1, ""},          {-7, 1, ""},   {1234, 256, "1234"},
      {2147483647, 11, "2147483647"}, {-2147483647 - 1, 12, "-2147483648"}, {-2147483647 - 1, 11, ""},
  };
  for (const ItoaCase &c : cases) {
    char buf[300];
    std::memset(buf, 'x', sizeof buf);
    vorn_itoa(buf, c.bufsize, c.number);
    EXPECT_STREQ(buf, c.expected) << c.number << " in " << c.bufsize << " bytes";
    EXPECT_EQ(buf[c.bufsize], 'x') << "wrote past the buffer";
  }
}

TEST(VornItoa, ZeroSizedBufferIsLeftUntouched)
{
  char buf[2] = {'x', 'y'};
  vorn_itoa(buf, 0, 42);
  EXPECT_EQ(buf[0], 'x');
  EXPECT_EQ(buf[1], 'y');
}

} // namespace
