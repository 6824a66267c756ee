#include "output/replace_target.h"

#include "base/fatal.h"
#include "output/join.h"
#include "output/layout.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string parent_of(const std::string &path)
{
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t creation_mode()
{
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The mode and group the target must end with, when renaming gives the same
// result as writing into it; none when it would not (a link, a FIFO, a
// device, another owner, more than one name, not writable, another file
// system, a directory that cannot take the rename).
std::optional<struct stat> renamable(const std::string &targetfile, const struct stat &data)
{
  const std::string parent = parent_of(targetfile);
  struct stat dir;
  if (stat(parent.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode) || dir.st_dev != data.st_dev ||
      faccessat(AT_FDCWD, parent.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return std::nullopt;
  }
  struct stat st;
  if (lstat(targetfile.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      return std::nullopt;
    }
    // As a newly created file would be.
    st = data;
    st.st_mode = S_IFREG | creation_mode();
    st.st_gid = (dir.st_mode & S_ISGID) != 0 ? dir.st_gid : getegid();
    return st;
  }
  if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1 || st.st_dev != data.st_dev ||
      faccessat(AT_FDCWD, targetfile.c_str(), W_OK, AT_EACCESS) != 0) {
    return std::nullopt;
  }
  return st;
}

// Cuts fsdata.tmp back to the data stream; false when that fails.
bool cut_back(int fd, off_t data_len)
{
  return ftruncate(fd, data_len) == 0;
}

// Gives fd the target's group and mode; false when the group cannot be had.
bool take_over_attributes(int fd, const struct stat &data, const struct stat &target)
{
  if (target.st_gid != data.st_gid && fchown(fd, static_cast<uid_t>(-1), target.st_gid) != 0) {
    return false;
  }
  return fchmod(fd, target.st_mode & 07777) == 0;
}

// Puts the record stream back into fshdr.tmp and cuts fsdata.tmp to the
// data stream, so that both are whole again for the copy. No other run can
// have made a fshdr.tmp meanwhile: fsdata.tmp is still named and locked.
void restore_record_file(int fd, off_t data_len)
{
  const Fd records(::open(kRecordFile, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
  off_t from = data_len;
  for (;;) {
    if (!records.ok()) {
      fail_file("create", kRecordFile);
    }
    const ssize_t n = copy_file_range(fd, &from, records.get(), nullptr, 1 << 26, 0);
    if (n == 0) {
      break;
    }
    if (n < 0 && errno != EINTR) {
      fail_file("write", kRecordFile);
    }
  }
  if (!cut_back(fd, data_len)) {
    fail_file("write", kDataFile);
  }
}

} // namespace

bool replace_target(IntermediateFiles &files, const std::string &targetfile)
{
  const int fd = files.data_fd();
  struct stat data;
  if (fstat(fd, &data) != 0) {
    return false;
  }
  const std::optional<struct stat> target = renamable(targetfile, data);
  if (!target) {
    return false;
  }
  const off_t data_len = lseek(fd, 0, SEEK_END);
  if (data_len < 0) {
    return false;
  }
  try {
    copy_file(kRecordFile, fd, targetfile);
  } catch (const Fatal &) {
    // The earlier target stays untouched; the run ends with the write's
    // message whether or not the data stream could be cut back.
    cut_back(fd, data_len);
    throw;
  }
  if (!take_over_attributes(fd, data, *target)) {
    if (!cut_back(fd, data_len)) {
      fail_file("write", kDataFile);
    }
    return false;
  }
  // Deleted before the rename: once fsdata.tmp is gone another run may
  // start and create its own fshdr.tmp, which must not be deleted here.
  if (unlink(kRecordFile) != 0) {
    if (!cut_back(fd, data_len)) {
      fail_file("write", kDataFile);
    }
    return false;
  }
  if (rename(kDataFile, targetfile.c_str()) != 0) {
    restore_record_file(fd, data_len);
    return false;
  }
  files.release();
  return true;
}
