#include "output/replace_target.h"

#include "base/fatal.h"
#include "output/join.h"
#include "output/layout.h"
#include "sys/copy.h"
#include "sys/fd.h"
#include "sys/file_status.h"
#include "sys/open_file.h"
#include "sys/paths.h"

#include <optional>

namespace {

std::string parent_of(const std::string &path)
{
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The mode and group the target must end with, when renaming gives the same
// result as writing into it; none when it would not (a link, a FIFO, a
// device, another owner, more than one name, not writable, another file
// system, a directory that cannot take the rename).
std::optional<FileStatus> renamable(const std::string &targetfile, const FileStatus &data)
{
  const std::string parent = parent_of(targetfile);
  const std::optional<FileStatus> dir = file_status(parent);
  if (!dir || dir->kind != FileKind::directory || dir->id.dev != data.id.dev ||
      !may_write(parent, true, Ids::effective)) {
    return std::nullopt;
  }
  const LinkStatus found = link_status_or_absent(targetfile);
  if (found.absent) {
    // As a newly created file would be.
    FileStatus st = data;
    st.kind = FileKind::regular;
    st.perms = creation_perms();
    st.gid = (dir->perms & kSetGroupIdBit) != 0 ? dir->gid : effective_gid();
    return st;
  }
  const std::optional<FileStatus> &st = found.status;
  if (!st || st->kind != FileKind::regular || st->uid != effective_uid() || st->links != 1 ||
      st->id.dev != data.id.dev || !may_write(targetfile, false, Ids::effective)) {
    return std::nullopt;
  }
  return st;
}

// Cuts fsdata.tmp back to the data stream; false when that fails.
bool cut_back(int fd, std::int64_t data_len)
{
  return truncate_fd(fd, data_len);
}

// Gives fd the target's group and mode; false when the group cannot be had.
bool take_over_attributes(int fd, const FileStatus &data, const FileStatus &target)
{
  if (target.gid != data.gid && !set_fd_group(fd, target.gid)) {
    return false;
  }
  return set_fd_perms(fd, target.perms);
}

// Puts the struct stream back into fshdr.tmp and cuts fsdata.tmp to the
// data stream, so that both are whole again for the copy. No other run can
// have made a fshdr.tmp meanwhile: fsdata.tmp is still named and locked.
void restore_struct_file(int fd, std::int64_t data_len)
{
  const Fd struct_file(open_no_follow(kStructFile, {false, true, false}).fd);
  if (!struct_file.ok()) {
    fail_file("create", kStructFile);
  }
  std::int64_t from = data_len;
  if (!kernel_copy_from(fd, from, struct_file.get())) {
    // From where the kernel stopped, or from the start where it copies nothing.
    if (!seek_to(fd, from)) {
      fail_file("write", kStructFile);
    }
    block_copy(kDataFile, fd, struct_file.get(), kStructFile);
  }
  if (!cut_back(fd, data_len)) {
    fail_file("write", kDataFile);
  }
}

} // namespace

bool replace_target(IntermediateFiles &files, const std::string &targetfile)
{
  const int fd = files.data_fd();
  const std::optional<FileStatus> data = fd_status(fd);
  if (!data) {
    return false;
  }
  const std::optional<FileStatus> target = renamable(targetfile, *data);
  if (!target) {
    return false;
  }
  const std::int64_t data_len = seek_end(fd);
  if (data_len < 0) {
    return false;
  }
  try {
    copy_file(kStructFile, fd, targetfile);
  } catch (const Fatal &) {
    // The earlier target stays untouched; the run ends with the write's
    // message whether or not the data stream could be cut back.
    cut_back(fd, data_len);
    throw;
  }
  if (!take_over_attributes(fd, *data, *target)) {
    if (!cut_back(fd, data_len)) {
      fail_file("write", kDataFile);
    }
    return false;
  }
  // Deleted before the rename: once fsdata.tmp is gone another run may
  // start and create its own fshdr.tmp, which must not be deleted here.
  if (!remove_name(kStructFile)) {
    if (!cut_back(fd, data_len)) {
      fail_file("write", kDataFile);
    }
    return false;
  }
  if (!rename_replacing(kDataFile, targetfile)) {
    restore_struct_file(fd, data_len);
    return false;
  }
  files.release();
  return true;
}
