/*
 * Changes an open file through its descriptor, turning each system result into a bool or an
 * offset.
 */
#include "apps/http/wendrel/sys/file_change.h"

#include <sys/stat.h>
#include <unistd.h>

namespace wendrel::sys {

bool truncate_fd(int fd, std::int64_t size)
{
  return ftruncate(fd, static_cast<off_t>(size)) == 0;
}

std::int64_t seek_end(int fd)
{
  return lseek(fd, 0, SEEK_END);
}

bool seek_to(int fd, std::int64_t offset)
{
  // lseek returns the resulting offset rather than 0, so success means it equals the one asked
  // for.
  return lseek(fd, static_cast<off_t>(offset), SEEK_SET) == offset;
}

bool set_fd_group(int fd, std::uint32_t gid)
{
  // An owner of -1 leaves the owner as it is.
  return fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(gid)) == 0;
}

bool set_fd_perms(int fd, unsigned perms)
{
  return fchmod(fd, static_cast<mode_t>(perms)) == 0;
}

} // namespace wendrel::sys
