#include "sys/io.h"

#include <algorithm>
#include <io.h>

namespace {

constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

} // namespace

bool write_all(int fd, const char *data, std::size_t len)
{
  while (len > 0) {
    const int n = _write(fd, data, static_cast<unsigned>(std::min(len, kMaxChunk)));
    if (n <= 0) {
      return false;
    }
    data += n;
    len -= static_cast<std::size_t>(n);
  }
  return true;
}

std::int64_t read_some(int fd, char *buf, std::size_t len)
{
  return _read(fd, buf, static_cast<unsigned>(std::min(len, kMaxChunk)));
}
