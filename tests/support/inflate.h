#ifndef WENDREL_TESTS_INFLATE_H
#define WENDREL_TESTS_INFLATE_H

// Decoding of zlib streams for the tests, with the library the tool uses.
#if WENDREL_HAVE_LIBDEFLATE

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <vector>

// Decodes a zlib stream known to hold exactly size bytes.
inline std::vector<unsigned char> inflate(const unsigned char *stream, std::size_t len, std::size_t size)
{
  std::vector<unsigned char> out(size);
  libdeflate_decompressor *d = libdeflate_alloc_decompressor();
  const libdeflate_result r = libdeflate_zlib_decompress(d, stream, len, out.data(), size, nullptr);
  libdeflate_free_decompressor(d);
  EXPECT_EQ(r, LIBDEFLATE_SUCCESS);
  return out;
}

// Decodes a gzip stream known to hold exactly size bytes.
inline std::vector<unsigned char> gunzip(const unsigned char *stream, std::size_t len, std::size_t size)
{
  std::vector<unsigned char> out(size);
  libdeflate_decompressor *d = libdeflate_alloc_decompressor();
  const libdeflate_result r = libdeflate_gzip_decompress(d, stream, len, out.data(), size, nullptr);
  libdeflate_free_decompressor(d);
  EXPECT_EQ(r, LIBDEFLATE_SUCCESS);
  return out;
}

#endif

#endif
