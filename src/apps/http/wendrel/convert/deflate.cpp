#include "apps/http/wendrel/convert/deflate.h"

#include <libdeflate.h>

#include <new>

namespace wendrel::convert {

Deflater::Deflater(int level, options::Coding coding)
    : compressor_(libdeflate_alloc_compressor(level), libdeflate_free_compressor), coding_(coding)
{
  if (!compressor_) {
    throw std::bad_alloc();
  }
}

std::size_t Deflater::bound(std::size_t size) const
{
  if (coding_ == options::Coding::Gzip) {
    return libdeflate_gzip_compress_bound(compressor_.get(), size);
  }
  return libdeflate_zlib_compress_bound(compressor_.get(), size);
}

std::optional<std::vector<unsigned char>> Deflater::compress(std::span<const unsigned char> data)
{
  // Room for the worst case: with less, the library gives up on streams
  // that would fit (it wants a few spare bytes at the end).
  std::vector<unsigned char> out(bound(data.size()));
  const std::size_t n =
      coding_ == options::Coding::Gzip
          ? libdeflate_gzip_compress(compressor_.get(), data.data(), data.size(), out.data(), out.size())
          : libdeflate_zlib_compress(compressor_.get(), data.data(), data.size(), out.data(), out.size());
  if (n == 0 || n >= data.size()) {
    return std::nullopt;
  }
  out.resize(n);
  return out;
}

} // namespace wendrel::convert
