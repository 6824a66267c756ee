#ifndef WENDREL_IO_H
#define WENDREL_IO_H

#include <cstddef>
#include <cstdint>

// A port provides: reading and writing an open descriptor, each call
// possibly short or interrupted.

// Writes all of len bytes to fd, retrying short writes and interruptions.
bool write_all(int fd, const char *data, std::size_t len);

// Reads at most len bytes, retrying interruptions: the count read, 0 at the
// end, below 0 on failure.
std::int64_t read_some(int fd, char *buf, std::size_t len);

#endif
