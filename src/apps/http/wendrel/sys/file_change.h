#ifndef WENDREL_FILE_CHANGE_H
#define WENDREL_FILE_CHANGE_H

#include <cstdint>

namespace wendrel::sys {

// A port provides changing an open file: its size, its offset, its group
// and its permission bits (where the system has owners and such bits).

bool truncate_fd(int fd, std::int64_t size);
// The offset of fd moved to its end, or below 0 on failure.
std::int64_t seek_end(int fd);
bool seek_to(int fd, std::int64_t offset);
bool set_fd_group(int fd, std::uint32_t gid);
bool set_fd_perms(int fd, unsigned perms);

} // namespace wendrel::sys

#endif
