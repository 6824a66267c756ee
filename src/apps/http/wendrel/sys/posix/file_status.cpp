/*
 * Answers status questions with the stat family and turns each struct stat into the port-neutral
 * FileStatus through status_of. The lookups differ in whether they follow a link and in where a
 * relative path starts; a failed one gives no status. Write access and the creation mode are asked
 * of the system separately.
 */
#include "apps/http/wendrel/sys/file_status.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace wendrel::sys {

namespace {

// macOS names the time fields st_mtimespec and st_ctimespec.
#ifdef __APPLE__
#define WENDREL_MTIME st_mtimespec
#define WENDREL_CTIME st_ctimespec
#else
#define WENDREL_MTIME st_mtim
#define WENDREL_CTIME st_ctim
#endif

FileId id_of(const struct stat &st)
{
  // ino_high keeps its default of 0, so ids compare by device and inode alone.
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

FileKind kind_of(const struct stat &st)
{
  if (S_ISREG(st.st_mode)) {
    return FileKind::regular;
  }
  // A symbolic link looked at by lstat is other too, as are FIFOs, sockets and devices.
  return S_ISDIR(st.st_mode) ? FileKind::directory : FileKind::other;
}

FileStatus status_of(const struct stat &st)
{
  // Filled by position, so the order must match the fields of FileStatus. The mask drops the file
  // type: mode 0100644 gives perms 0644.
  return {id_of(st),
          kind_of(st),
          static_cast<unsigned>(st.st_mode & 07777),
          static_cast<std::uint32_t>(st.st_uid),
          static_cast<std::uint32_t>(st.st_gid),
          static_cast<std::uint64_t>(st.st_nlink),
          static_cast<std::int64_t>(st.st_size),
          {static_cast<long long>(st.WENDREL_MTIME.tv_sec), static_cast<long>(st.WENDREL_MTIME.tv_nsec)},
          {static_cast<long long>(st.WENDREL_CTIME.tv_sec), static_cast<long>(st.WENDREL_CTIME.tv_nsec)}};
}

} // namespace

std::optional<FileStatus> file_status(const std::string &path)
{
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    return std::nullopt;
  }
  return status_of(st);
}

std::optional<FileStatus> link_status(const std::string &path)
{
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    return std::nullopt;
  }
  return status_of(st);
}

LinkStatus link_status_or_absent(const std::string &path)
{
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    // Only ENOENT means absent; a refused search or a regular file in the middle of the path does
    // not.
    return {std::nullopt, errno == ENOENT};
  }
  return {status_of(st), false};
}

std::optional<FileStatus> file_status_at(int dir, const char *path)
{
  struct stat st;
  if (fstatat(dir, path, &st, 0) != 0) {
    return std::nullopt;
  }
  return status_of(st);
}

std::optional<FileStatus> link_status_at(int dir, const char *name)
{
  struct stat st;
  if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::nullopt;
  }
  return status_of(st);
}

std::optional<FileStatus> fd_status(int fd)
{
  struct stat st;
  if (fstat(fd, &st) != 0) {
    return std::nullopt;
  }
  return status_of(st);
}

bool may_write(const std::string &path, bool search, Ids ids)
{
  const int mode = W_OK | (search ? X_OK : 0);
  // access judges by the real user and group; AT_EACCESS makes faccessat use the effective ones,
  // which differ in a set-user-ID program.
  if (ids == Ids::effective) {
    return faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
  }
  return access(path.c_str(), mode) == 0;
}

unsigned creation_perms()
{
  // umask tells the old mask only by setting a new one, so the second call puts it back. A mask of
  // 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

std::uint32_t effective_uid()
{
  return static_cast<std::uint32_t>(geteuid());
}

std::uint32_t effective_gid()
{
  return static_cast<std::uint32_t>(getegid());
}

} // namespace wendrel::sys
