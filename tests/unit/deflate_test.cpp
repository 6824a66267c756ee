// The compressor keeps a zlib stream only when it is strictly shorter than
// the file, and what it keeps decodes to the file.
#include "support/inflate.h"
#include "support/reference.h"

#include "apps/http/wendrel/convert/deflate.h"

#include <gtest/gtest.h>

using namespace wendrel::convert;

#if WENDREL_HAVE_LIBDEFLATE

#include <string>
#include <vector>

namespace {

std::vector<unsigned char> bytes_of(const std::string &text)
{
  return {text.begin(), text.end()};
}

// The stream's length with room to spare, as the library makes it unbounded.
std::size_t stream_length(const std::vector<unsigned char> &data, int level)
{
  libdeflate_compressor *c = libdeflate_alloc_compressor(level);
  std::vector<unsigned char> out(data.size() * 2 + 64);
  const std::size_t n = libdeflate_zlib_compress(c, data.data(), data.size(), out.data(), out.size());
  libdeflate_free_compressor(c);
  return n;
}

TEST(Deflate, KeptStreamsDecodeToTheFileAndAreCounted)
{
  Deflater deflater(wendrel::options::kDeflateMaxLevel);
  const std::vector<unsigned char> random = random_bytes(300000, 5);
  std::string text;
  for (int k = 0; text.size() < 200000; ++k) {
    text += "<li class=\"row\">item " + std::to_string(k) + "</li>\n";
  }
  const std::vector<unsigned char> page = bytes_of(text);
  const std::vector<unsigned char> tiny = bytes_of("ab");
  const std::vector<unsigned char> empty;
  EXPECT_FALSE(deflater.shrink(random)) << "random bytes do not shrink";
  EXPECT_FALSE(deflater.shrink(tiny)) << "a stream has 6 bytes of frame alone";
  EXPECT_FALSE(deflater.shrink(empty));
  const auto kept = deflater.shrink(page);
  ASSERT_TRUE(kept);
  EXPECT_LT(kept->size(), page.size() / 4);
  EXPECT_EQ(inflate(kept->data(), kept->size(), page.size()), page);
  EXPECT_EQ(deflater.files(), 1);
  EXPECT_EQ(deflater.bytes_in(), static_cast<long long>(page.size()));
  EXPECT_EQ(deflater.bytes_out(), static_cast<long long>(kept->size()));
}

TEST(Deflate, KeptOnlyWhenStrictlyShorter)
{
  // A compressible run before incompressible bytes: as the run grows, the
  // stream's length passes the file's, meeting it exactly on the way.
  const std::vector<unsigned char> tail = random_bytes(200, 3);
  bool met_equal = false;
  bool met_shorter = false;
  for (int level : {1, wendrel::options::kDeflateMaxLevel}) {
    Deflater deflater(level);
    for (std::size_t run = 0; run < 60; ++run) {
      std::vector<unsigned char> data(run, 'a');
      data.insert(data.end(), tail.begin(), tail.end());
      const std::size_t n = stream_length(data, level);
      met_equal |= n == data.size();
      met_shorter |= n < data.size();
      const auto kept = deflater.shrink(data);
      EXPECT_EQ(kept.has_value(), n < data.size())
          << "level " << level << ", " << data.size() << " bytes, stream " << n;
      if (kept) {
        EXPECT_EQ(kept->size(), n);
      }
    }
  }
  EXPECT_TRUE(met_equal) << "no case of a stream as long as its file";
  EXPECT_TRUE(met_shorter);
}

} // namespace

#endif
