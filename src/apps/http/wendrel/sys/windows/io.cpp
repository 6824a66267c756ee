#include "apps/http/wendrel/sys/io.h"

#include <io.h>

#include <algorithm>

namespace wendrel::sys {

namespace {

// What one _read or _write may ask for.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

} // namespace

std::int64_t read_some(int fd, char *buf, std::size_t len)
{
  return _read(fd, buf, static_cast<unsigned>(std::min(len, kMaxChunk)));
}

std::int64_t write_some(int fd, const char *data, std::size_t len)
{
  return _write(fd, data, static_cast<unsigned>(std::min(len, kMaxChunk)));
}

} // namespace wendrel::sys
