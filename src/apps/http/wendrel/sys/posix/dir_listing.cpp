#include "apps/http/wendrel/sys/dir_listing.h"

#include "apps/http/wendrel/sys/fast_paths.h"
#include "apps/http/wendrel/sys/file_status.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace wendrel::sys {

namespace {

struct DirCloser {
  void operator()(DIR *d) const { closedir(d); }
};

// The entry's own type: from the listing when it tells (d_type is no part
// of POSIX), else from lstat.
// A directory is always looked at, for its device and inode.
bool read_type(DIR *d, const dirent *ent, DirEntry &entry)
{
#if WENDREL_LINUX_FAST_PATHS
  if (ent->d_type != DT_UNKNOWN && ent->d_type != DT_DIR) {
    entry.is_reg = ent->d_type == DT_REG;
    return true;
  }
#endif
  const std::optional<FileStatus> st = link_status_at(dirfd(d), ent->d_name);
  if (!st) {
    return false;
  }
  entry.is_dir = st->kind == FileKind::directory;
  entry.is_reg = st->kind == FileKind::regular;
  if (entry.is_dir) {
    entry.id = st->id;
  }
  return true;
}

bool read_entries(DIR *d, std::vector<DirEntry> &entries)
{
  for (;;) {
    errno = 0;
    const dirent *ent = readdir(d);
    if (ent == nullptr) {
      if (errno != 0) {
        return false;
      }
      break;
    }
    DirEntry entry;
    if (std::strlen(ent->d_name) > kMaxEntryNameLen || !read_type(d, ent, entry)) {
      return false;
    }
    entry.name = ent->d_name;
    entries.push_back(std::move(entry));
  }
  return true;
}

} // namespace

bool read_dir_entries(const char *path, std::vector<DirEntry> &entries)
{
  const std::unique_ptr<DIR, DirCloser> d(opendir(path));
  return d && read_entries(d.get(), entries);
}

bool read_dir_entries_at(int dir, std::vector<DirEntry> &entries)
{
  // The handle may only search; "." opened from it for reading asks both, as opendir does.
  const int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const std::unique_ptr<DIR, DirCloser> d(fdopendir(fd));
  if (!d) {
    ::close(fd);
    return false;
  }
  return read_entries(d.get(), entries);
}

} // namespace wendrel::sys
