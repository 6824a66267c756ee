#include "apps/http/wendrel/sys/stream_fd.h"

namespace wendrel::sys {

std::FILE *stream_of_fd(int fd)
{
  return _fdopen(fd, "rb");
}

int fd_of_stream(std::FILE *stream)
{
  return _fileno(stream);
}

} // namespace wendrel::sys
