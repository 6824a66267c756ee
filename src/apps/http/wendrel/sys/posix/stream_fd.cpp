/*
 * Converts between descriptors and stdio streams, in both directions.
 */
#include "apps/http/wendrel/sys/stream_fd.h"

namespace wendrel::sys {

std::FILE *stream_of_fd(int fd)
{
  return fdopen(fd, "r");
}

int fd_of_stream(std::FILE *stream)
{
  return fileno(stream);
}

} // namespace wendrel::sys
