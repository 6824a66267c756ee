#ifndef WENDREL_OPEN_FILE_H
#define WENDREL_OPEN_FILE_H

#include "apps/http/wendrel/sys/fd.h"

#include <cstdio>

namespace wendrel::sys {

// A port provides: opening a file for reading without waiting on a FIFO
// and without making a terminal the controlling one, relative to an open
// directory too, and where asked following no link; creating one (new only,
// or emptied, with or without following a link at the name), knowing that
// the name was a link, and a second descriptor of an open file; every
// descriptor closed in programs the run starts.

// Each opener returns an Fd that holds none (ok() false) on failure.
Fd open_read(const char *path);
// Does not wait for a writer of a FIFO.
Fd open_read_nonblocking(const char *path);
// As open_read_nonblocking, path relative to the open directory dir.
Fd open_read_nonblocking_at(int dir, const char *path);
// As open_read_nonblocking, the entry name of the open directory dir; fails
// on a link.
Fd open_read_nofollow_at(int dir, const char *name);
// Created or emptied for writing, through a link at the name.
Fd create_truncated(const char *path);
// Created new for writing; fails when path exists.
Fd create_new(const char *path);

// How a creation that follows no link at the name went.
struct NofollowCreate {
  Fd fd;
  // The name is a symbolic link, so nothing was opened.
  bool is_link;
};
struct NofollowMode {
  // Else for writing only.
  bool read_too;
  bool truncate;
  // Does not wait for a reader of a FIFO.
  bool nonblocking;
};
// Created if missing.
NofollowCreate create_nofollow(const char *path, NofollowMode mode);

// A second descriptor of fd.
Fd duplicate_fd(int fd);

// A stream reading path, opened as open_read_nonblocking opens; null on
// failure. Written once above the ports (sys/open_file.cpp).
std::FILE *open_stream_nonblocking(const char *path);

} // namespace wendrel::sys

#endif
