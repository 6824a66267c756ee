#include "apps/http/wendrel/convert/deflate.h"

namespace wendrel::convert {

// Without libdeflate "-defl" and "-gzip" only warn, so no run makes a
// Deflater; this one, which compresses nothing, lets the code that would use
// it stand as it is in every build.

Deflater::Deflater(int, options::Coding coding) : compressor_(nullptr, nullptr), coding_(coding) {}

std::optional<std::vector<unsigned char>> Deflater::compress(std::span<const unsigned char>)
{
  return std::nullopt;
}

std::size_t Deflater::bound(std::size_t size) const
{
  return size;
}

} // namespace wendrel::convert
