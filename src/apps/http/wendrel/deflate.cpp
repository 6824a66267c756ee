#include "deflate.h"

#if WENDREL_HAVE_LIBDEFLATE

#include <libdeflate.h>
#include <new>

Deflater::Deflater(int level) : compressor_(libdeflate_alloc_compressor(level), libdeflate_free_compressor)
{
  if (!compressor_) {
    throw std::bad_alloc();
  }
}

std::optional<std::vector<unsigned char>> Deflater::shrink(std::span<const unsigned char> data)
{
  if (data.empty()) {
    return std::nullopt; // a zlib stream is never shorter than nothing
  }
  // Room for one byte less than the data: a stream that does not fit is not kept.
  std::vector<unsigned char> out(data.size() - 1);
  const std::size_t n = out.empty() ? 0 : libdeflate_zlib_compress(compressor_.get(), data.data(), data.size(),
                                                                    out.data(), out.size());
  if (n == 0) {
    return std::nullopt;
  }
  out.resize(n);
  out.shrink_to_fit();
  ++files_;
  bytes_in_ += static_cast<long long>(data.size());
  bytes_out_ += static_cast<long long>(n);
  return out;
}

#endif
