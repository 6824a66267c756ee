#include "sys/dir_listing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>

namespace {

struct DirCloser {
  void operator()(DIR *d) const { closedir(d); }
};

// The entry's own type: from the listing when it tells, else from lstat.
// A directory is always looked at, for its device and inode.
bool read_type(DIR *d, const dirent *ent, tinydir_file *file)
{
  if (ent->d_type != DT_UNKNOWN && ent->d_type != DT_DIR) {
    file->is_dir = 0;
    file->is_reg = ent->d_type == DT_REG ? 1 : 0;
    return true;
  }
  struct stat st;
  if (fstatat(dirfd(d), ent->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  file->is_dir = S_ISDIR(st.st_mode) ? 1 : 0;
  file->is_reg = S_ISREG(st.st_mode) ? 1 : 0;
  if (file->is_dir) {
    file->id = FileId::of(st);
  }
  return true;
}

bool listing_order(const tinydir_file &a, const tinydir_file &b)
{
  if (a.is_dir != b.is_dir) {
    return a.is_dir > b.is_dir;
  }
  // strncmp compares as unsigned char, over at most the 256 name bytes.
  return std::strncmp(a.name, b.name, sizeof a.name) < 0;
}

int open_sorted(tinydir_dir *dir, const char *path)
{
  std::unique_ptr<DIR, DirCloser> d(opendir(path));
  if (!d) {
    return -1;
  }
  std::vector<tinydir_file> files;
  for (;;) {
    errno = 0;
    const dirent *ent = readdir(d.get());
    if (ent == nullptr) {
      if (errno != 0) {
        return -1;
      }
      break;
    }
    tinydir_file file{};
    const std::size_t len = std::strlen(ent->d_name);
    if (len >= sizeof file.name || !read_type(d.get(), ent, &file)) {
      return -1;
    }
    std::memcpy(file.name, ent->d_name, len + 1);
    files.push_back(file);
  }
  if (files.empty()) {
    return -1;
  }
  std::sort(files.begin(), files.end(), listing_order);
  dir->n_files = files.size();
  dir->files = std::move(files);
  return 0;
}

} // namespace

int tinydir_open_sorted(tinydir_dir *dir, const char *path)
{
  try {
    return open_sorted(dir, path);
  } catch (const std::bad_alloc &) {
    return -1; // no memory for the entries fails the listing
  }
}

int tinydir_readfile_n(const tinydir_dir *dir, tinydir_file *file, std::size_t i)
{
  if (i >= dir->n_files) {
    return -1;
  }
  *file = dir->files[i];
  return 0;
}

void tinydir_close(tinydir_dir *dir)
{
  dir->files.clear();
  dir->files.shrink_to_fit();
  dir->n_files = 0;
}
