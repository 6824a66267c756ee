#ifndef WENDREL_DEFLATE_H
#define WENDREL_DEFLATE_H

#include "apps/http/wendrel/options/deflate_levels.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// libdeflate's own type, outside the tool's namespaces.
struct libdeflate_compressor;

namespace wendrel::convert {

// Compresses whole files into zlib streams (the HTTP "deflate" coding) or
// gzip streams at one level, and counts the files whose compressed form it kept.
// deflate.cpp compresses with libdeflate; a build without it has
// deflate_none.cpp, which keeps every file as it is.
class Deflater {
public:
  explicit Deflater(int level, options::Coding coding = options::Coding::Deflate);

  // The stream of data when it is strictly shorter than data.
  std::optional<std::vector<unsigned char>> shrink(std::span<const unsigned char> data)
  {
    auto out = compress(data);
    if (out) {
      count_kept(data.size(), out->size());
    }
    return out;
  }
  // The same stream, not counted.
  std::optional<std::vector<unsigned char>> compress(std::span<const unsigned char> data);
  // The most bytes compress() needs for its output from size bytes.
  std::size_t bound(std::size_t size) const;
  // Counts a file of in bytes kept as a stream of out bytes.
  void count_kept(std::size_t in, std::size_t out)
  {
    ++files_;
    bytes_in_ += static_cast<long long>(in);
    bytes_out_ += static_cast<long long>(out);
  }

  int files() const { return files_; }
  long long bytes_in() const { return bytes_in_; }
  long long bytes_out() const { return bytes_out_; }

private:
  // The deleter is a pointer so that a build without the library never links it.
  std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor *)> compressor_;
  // Read only where libdeflate compresses.
  [[maybe_unused]] options::Coding coding_;
  int files_ = 0;
  long long bytes_in_ = 0;
  long long bytes_out_ = 0;
};

} // namespace wendrel::convert

#endif
