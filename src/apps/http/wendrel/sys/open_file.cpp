/*
 * Turns a descriptor into a stdio stream; when no stream results, fd's destructor closes the
 * descriptor.
 */
#include "apps/http/wendrel/sys/open_file.h"

#include "apps/http/wendrel/sys/stream_fd.h"

namespace wendrel::sys {

std::FILE *open_stream_nonblocking(const char *path)
{
  Fd fd = open_read_nonblocking(path);
  if (!fd.ok()) {
    return nullptr;
  }
  std::FILE *f = stream_of_fd(fd.get());
  if (f != nullptr) {
    // Without this, fd's destructor would close the descriptor under the returned stream.
    fd.release();
  }
  return f;
}

} // namespace wendrel::sys
