/*
 * Looks a file up by descriptor, by path or by path relative to an open directory, and turns what
 * the system tells into a FileInfo. Each of the three lookups fills a struct stat on its own stack
 * and hands it to info_from only once the call has succeeded; a failure gives nullopt with errno
 * left set. No state is kept between calls.
 */
#include "sys/file_info.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// macOS names the time fields st_mtimespec and st_ctimespec.
#ifdef __APPLE__
#define WENDREL_MTIME st_mtimespec
#define WENDREL_CTIME st_ctimespec
#else
#define WENDREL_MTIME st_mtim
#define WENDREL_CTIME st_ctim
#endif

FileInfo info_from(const struct stat &st)
{
  FileInfo info;
  info.id = FileId::of(st);
  info.regular = S_ISREG(st.st_mode);
  info.directory = S_ISDIR(st.st_mode);
  info.size = static_cast<long long>(st.st_size);
  info.modified = {static_cast<long long>(st.WENDREL_MTIME.tv_sec), static_cast<long>(st.WENDREL_MTIME.tv_nsec)};
  info.changed = {static_cast<long long>(st.WENDREL_CTIME.tv_sec), static_cast<long>(st.WENDREL_CTIME.tv_nsec)};
  return info;
}

} // namespace

std::optional<FileInfo> file_info_of(int fd)
{
  struct stat st;
  if (fstat(fd, &st) != 0) {
    return std::nullopt;
  }
  return info_from(st);
}

std::optional<FileInfo> file_info(const char *path)
{
  struct stat st;
  if (stat(path, &st) != 0) {
    return std::nullopt;
  }
  return info_from(st);
}

std::optional<FileInfo> file_info_at(int dir, const char *path)
{
  struct stat st;
  // With flags of 0 a link at the end of path is followed, as stat does; an absolute path ignores
  // dir.
  if (fstatat(dir, path, &st, 0) != 0) {
    return std::nullopt;
  }
  return info_from(st);
}
