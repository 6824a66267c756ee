#ifndef WENDREL_OPEN_FILE_H
#define WENDREL_OPEN_FILE_H

#include "sys/fd.h"

#include <cstdio>

// A port provides: opening a file for reading without waiting on a FIFO
// and without making a terminal the controlling one, relative to an open
// directory too, and where asked following no link; creating one (new only,
// or emptied, with or without following a link at the name), knowing that
// the name was a link, and a second descriptor of an open file; every
// descriptor closed in programs the run starts.

// Each returns a descriptor, or below 0 on failure.
int open_read(const char *path);
// Does not wait for a writer of a FIFO.
int open_read_nonblocking(const char *path);
// Created or emptied for writing, through a link at the name.
int create_truncated(const char *path);
// Created new for writing; fails when path exists.
int create_new(const char *path);

// How an open that follows no link at the name went.
struct NoFollowOpen {
  int fd;
  // The name is a symbolic link, so nothing was opened.
  bool is_link;
};
struct NoFollowMode {
  // Else for writing only.
  bool read_too;
  bool truncate;
  // Does not wait for a reader of a FIFO.
  bool nonblocking;
};
// Created if missing.
NoFollowOpen open_no_follow(const char *path, NoFollowMode mode);

// A second descriptor of fd, or below 0 on failure.
int duplicate_fd(int fd);

// A stream reading path, opened as open_read_nonblocking opens; null on failure.
std::FILE *open_stream_nonblocking(const char *path);

// Opens path for reading as open_read_nonblocking does, links followed.
Fd open_for_reading(const char *path);

// Opens path, relative to the open directory dir, for reading, links followed.
Fd open_for_reading_at(int dir, const char *path);

// Opens the entry name of the open directory dir for reading; fails on a link.
Fd open_for_reading_nofollow_at(int dir, const char *name);

#endif
