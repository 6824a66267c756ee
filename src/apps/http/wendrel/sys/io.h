#ifndef WENDREL_IO_H
#define WENDREL_IO_H

#include <cstddef>
#include <cstdint>

namespace wendrel::sys {

// A port provides: one read and one write of an open descriptor, each
// possibly short, retrying interruptions. Reading and writing whole buffers
// is built on them here, once for every port.

// Reads at most len bytes: the count read, 0 at the end, below 0 on failure.
std::int64_t read_some(int fd, char *buf, std::size_t len);
// Writes at most len bytes: the count written, below 1 on failure.
std::int64_t write_some(int fd, const char *data, std::size_t len);

// Writes all of len bytes to fd, retrying short writes.
bool write_all(int fd, const char *data, std::size_t len);

// Reads exactly len bytes into buf, retrying short reads; false when the
// file ends first or a read fails.
bool read_all(int fd, unsigned char *buf, std::size_t len);

} // namespace wendrel::sys

#endif
