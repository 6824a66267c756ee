/*
 * Repeats the port's single calls until len bytes have moved; a len of 0 succeeds without any
 * call.
 */
#include "apps/http/wendrel/sys/io.h"

namespace wendrel::sys {

bool write_all(int fd, const char *data, std::size_t len)
{
  while (len > 0) {
    const std::int64_t n = write_some(fd, data, len);
    if (n <= 0) {
      return false;
    }
    data += n;
    len -= static_cast<std::size_t>(n);
  }
  return true;
}

bool read_all(int fd, unsigned char *buf, std::size_t len)
{
  for (std::size_t r = 0; r < len;) {
    const std::int64_t n = read_some(fd, reinterpret_cast<char *>(buf) + r, len - r);
    // 0 is the end of the file: 3 bytes where 4 are asked for give false, with those 3 already in
    // buf.
    if (n <= 0) {
      return false;
    }
    r += static_cast<std::size_t>(n);
  }
  return true;
}

} // namespace wendrel::sys
