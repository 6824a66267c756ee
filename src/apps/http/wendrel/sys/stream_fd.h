#ifndef WENDREL_STREAM_FD_H
#define WENDREL_STREAM_FD_H

#include <cstdio>

namespace wendrel::sys {

// A port provides a stdio stream over an open descriptor and the descriptor
// under a stream, in binary mode.

// A stream owning fd, for reading; null on failure (fd then stays the caller's).
std::FILE *stream_of_fd(int fd);
int fd_of_stream(std::FILE *stream);

} // namespace wendrel::sys

#endif
