/*
 * Builds two queries on the port's status calls; a stream or path that cannot be stat'ed gives
 * none or false.
 */
#include "apps/http/wendrel/sys/file_status.h"

#include "apps/http/wendrel/sys/stream_fd.h"

namespace wendrel::sys {

std::optional<FileStatus> stream_status(std::FILE *stream)
{
  return fd_status(fd_of_stream(stream));
}

bool is_regular_file(const std::string &path)
{
  const std::optional<FileStatus> st = file_status(path);
  return st && st->kind == FileKind::regular;
}

} // namespace wendrel::sys
