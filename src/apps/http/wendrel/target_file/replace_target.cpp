#include "apps/http/wendrel/target_file/replace_target.h"

#include "apps/http/wendrel/target_file/file_copy.h"

#include "apps/http/wendrel/deps/deps.h"

#include "apps/http/wendrel/output/beside.h"
#include "apps/http/wendrel/output/intermediate_files.h"

#include "apps/http/wendrel/sys/copy.h"
#include "apps/http/wendrel/sys/fd.h"
#include "apps/http/wendrel/sys/file_change.h"
#include "apps/http/wendrel/sys/file_status.h"
#include "apps/http/wendrel/sys/open_file.h"
#include "apps/http/wendrel/sys/paths.h"
#include "apps/http/wendrel/sys/signals.h"

#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/base/text.h"

#include <optional>

namespace wendrel::target_file {

namespace {

// Where the new target goes when it can replace the old one whole.
struct Replacement {
  // The target's own path, or the file its link names (the link stays).
  std::string path;
  // The mode and group the new file must end with.
  sys::FileStatus attributes;
  // On the file system of fsdata.tmp, which is then renamed there itself.
  bool on_data_file_system;
};

// Whether the directory dir lies in the content tree (or is its top).
bool in_content_tree(const std::string &dir, const std::string &content_dir)
{
  const std::optional<std::string> root = sys::real_path(content_dir);
  const std::optional<std::string> real = sys::real_path(dir);
  return root && real && deps::within(*root, *real);
}

// r, or none where it is to be written beside itself in the content tree.
std::optional<Replacement> beside_ok(Replacement r, const std::string &parent, const std::string &content_dir)
{
  if (!r.on_data_file_system && in_content_tree(parent, content_dir)) {
    return std::nullopt;
  }
  return r;
}

// Where renaming gives the same result as writing into the target; none
// when it would not (a FIFO, a device, another owner, more than one name,
// not writable, a directory that cannot take the rename, a link that names
// nothing) or when the new target would be written beside it in the
// content tree, where a file that SIGKILL left would be content to the
// next run.
std::optional<Replacement> replacement(const std::string &targetfile, const std::string &content_dir,
                                       const sys::FileStatus &data)
{
  std::string path = targetfile;
  sys::LinkStatus found = sys::link_status_or_absent(targetfile);
  if (found.status && found.status->kind == sys::FileKind::other && sys::is_regular_file(targetfile)) {
    std::optional<std::string> named = sys::real_path(targetfile);
    if (!named) {
      return std::nullopt;
    }
    path = std::move(*named);
    found = sys::link_status_or_absent(path);
  }
  const std::string parent = sys::parent_of(path);
  const std::optional<sys::FileStatus> dir = sys::file_status(parent);
  if (!dir || dir->kind != sys::FileKind::directory || !may_write(parent, true, sys::Ids::effective)) {
    return std::nullopt;
  }
  if (found.absent) {
    // As a newly created file would be.
    sys::FileStatus st = data;
    st.kind = sys::FileKind::regular;
    st.perms = sys::creation_perms();
    st.gid = (dir->perms & sys::kSetGroupIdBit) != 0 ? dir->gid : sys::effective_gid();
    return beside_ok(Replacement{path, st, dir->id.dev == data.id.dev}, parent, content_dir);
  }
  const std::optional<sys::FileStatus> &st = found.status;
  if (!st || st->kind != sys::FileKind::regular || st->uid != sys::effective_uid() || st->links != 1 ||
      !may_write(path, false, sys::Ids::effective)) {
    return std::nullopt;
  }
  return beside_ok(Replacement{path, *st, st->id.dev == data.id.dev}, parent, content_dir);
}

// Cuts fsdata.tmp back to the data stream; false when that fails.
bool cut_back(int fd, std::int64_t data_len)
{
  return sys::truncate_fd(fd, data_len);
}

// Gives fd the target's group and mode; false when the group cannot be had.
bool take_over_attributes(int fd, const sys::FileStatus &data, const sys::FileStatus &target)
{
  if (target.gid != data.gid && !sys::set_fd_group(fd, target.gid)) {
    return false;
  }
  return sys::set_fd_perms(fd, target.perms);
}

// Puts the struct stream back into fshdr.tmp and cuts fsdata.tmp to the
// data stream, so that both are whole again for the copy. No other run can
// have made a fshdr.tmp meanwhile: fsdata.tmp is still named and locked.
void restore_struct_file(int fd, std::int64_t data_len)
{
  const sys::Fd struct_file(sys::create_nofollow(output::kStructFile, {false, true, false}).fd);
  if (!struct_file.ok()) {
    base::fail_file("create", output::kStructFile);
  }
  std::int64_t from = data_len;
  if (!sys::kernel_copy_from(fd, from, struct_file.get())) {
    // From where the kernel stopped, or from the start where it copies nothing.
    if (!sys::seek_to(fd, from)) {
      base::fail_file("write", output::kStructFile);
    }
    block_copy(output::kDataFile, fd, struct_file.get(), output::kStructFile);
  }
  if (!cut_back(fd, data_len)) {
    base::fail_file("write", output::kDataFile);
  }
}

// Writes the new target as a file of its own beside r.path and renames it
// there: the old target stays untouched until the new one is whole, also
// when a signal ends the run (the file is removed) or SIGKILL does (it is
// left). False, with nothing made, when the file cannot take the old
// target's group.
bool write_beside(const Replacement &r, const std::string &targetfile)
{
  sys::RemoveFileOnSignal on_signal(true);
  std::optional<output::BesideFile> beside = output::create_beside(r.path);
  if (!beside) {
    base::fail_file("create", base::strprintf("%s.%ld.tmp", r.path.c_str(), sys::process_id()));
  }
  sys::Fd &out = beside->fd;
  const std::string &temp = beside->name;
  on_signal.arm(temp);
  try {
    const std::optional<sys::FileStatus> made = sys::fd_status(out.get());
    if (!made || !take_over_attributes(out.get(), *made, r.attributes)) {
      out.close();
      sys::remove_name(temp);
      return false;
    }
    copy_file(output::kDataFile, out.get(), targetfile);
    copy_file(output::kStructFile, out.get(), targetfile);
    if (!out.close()) {
      base::fail_file("close", targetfile);
    }
    if (!sys::rename_replacing(temp, r.path)) {
      base::fail_file("write", targetfile);
    }
  } catch (const base::Fatal &) {
    sys::remove_name(temp);
    throw;
  }
  return true;
}

} // namespace

bool replace_target(output::IntermediateFiles &files, const std::string &targetfile, const std::string &content_dir)
{
  const int fd = files.data_fd();
  const std::optional<sys::FileStatus> data = sys::fd_status(fd);
  if (!data) {
    return false;
  }
  const std::optional<Replacement> r = replacement(targetfile, content_dir, *data);
  if (!r) {
    return false;
  }
  if (!r->on_data_file_system) {
    if (!write_beside(*r, targetfile)) {
      return false;
    }
    files.remove();
    return true;
  }
  const std::int64_t data_len = sys::seek_end(fd);
  if (data_len < 0) {
    return false;
  }
  try {
    copy_file(output::kStructFile, fd, targetfile);
  } catch (const base::Fatal &) {
    // The earlier target stays untouched; the run ends with the write's
    // message whether or not the data stream could be cut back.
    cut_back(fd, data_len);
    throw;
  }
  if (!take_over_attributes(fd, *data, r->attributes)) {
    if (!cut_back(fd, data_len)) {
      base::fail_file("write", output::kDataFile);
    }
    return false;
  }
  // Deleted before the rename: once fsdata.tmp is gone another run may
  // start and create its own fshdr.tmp, which must not be deleted here.
  if (!sys::remove_name(output::kStructFile)) {
    if (!cut_back(fd, data_len)) {
      base::fail_file("write", output::kDataFile);
    }
    return false;
  }
  if (!sys::rename_replacing(output::kDataFile, r->path)) {
    restore_struct_file(fd, data_len);
    return false;
  }
  files.release();
  return true;
}

} // namespace wendrel::target_file
