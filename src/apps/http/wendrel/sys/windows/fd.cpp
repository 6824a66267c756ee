#include "sys/fd.h"

#include "sys/windows/native.h"

#include <algorithm>
#include <io.h>

namespace {

// What one _read may ask for.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

} // namespace

bool read_all(int fd, unsigned char *buf, std::size_t len)
{
  for (std::size_t r = 0; r < len;) {
    const int n = _read(fd, buf + r, static_cast<unsigned>(std::min(len - r, kMaxChunk)));
    if (n <= 0) {
      return false;
    }
    r += static_cast<std::size_t>(n);
  }
  return true;
}

void Fd::reset(int fd)
{
  if (fd_ >= 0) {
    close_descriptor(fd_);
  }
  fd_ = fd;
}

bool Fd::close()
{
  // MSVC's C runtime ends the process on a close of no descriptor.
  if (fd_ < 0) {
    return false;
  }
  const int rc = close_descriptor(fd_);
  fd_ = -1;
  return rc == 0;
}
