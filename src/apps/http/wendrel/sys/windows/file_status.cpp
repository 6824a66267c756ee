/*
 * Builds a POSIX-like file status from Windows handles. The path functions open a handle just for
 * the query, following links or not, and pass it through status_of_open() to status_of();
 * fd_status() goes there directly with the descriptor's handle. Permissions are made up from the
 * read-only attribute, and the owner and group ids are constants.
 */
#include "apps/http/wendrel/sys/file_status.h"

#include "apps/http/wendrel/sys/windows/descriptor.h"
#include "apps/http/wendrel/sys/windows/file_info.h"
#include "apps/http/wendrel/sys/windows/open_path.h"
#include "apps/http/wendrel/sys/windows/working_dir.h"

namespace wendrel::sys {

namespace {

// 100 ns ticks from 1601 to 1970.
constexpr long long kEpochTicks = 116444736000000000LL;

FileTime unix_time(LARGE_INTEGER ticks)
{
  // May be negative, for a time before 1970.
  const long long t = ticks.QuadPart - kEpochTicks;
  long long sec = t / 10000000;
  long long rest = t % 10000000;
  // Division rounds toward zero, so the remainder can be negative: t = -1 gives sec 0 and rest -1,
  // corrected to sec -1 and rest 9999999, which is 999999900 ns.
  if (rest < 0) {
    --sec;
    rest += 10000000;
  }
  return {sec, static_cast<long>(rest * 100)};
}

std::optional<FileStatus> status_of(HANDLE h)
{
  BY_HANDLE_FILE_INFORMATION info;
  // handle_of() gives INVALID_HANDLE_VALUE for a negative descriptor.
  if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info)) {
    return std::nullopt;
  }
  const std::optional<FileId> id = file_id_of(h);
  // A status without an identity would mislead callers that compare files, so the whole query
  // fails.
  if (!id) {
    return std::nullopt;
  }
  FileStatus st;
  st.id = *id;
  const bool directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // The tag asked for only where the attributes tell of a reparse point.
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && names_link(h)) {
    // Tested before directory, because a junction or directory link carries the directory
    // attribute too.
    st.kind = FileKind::other;
  } else if (directory) {
    st.kind = FileKind::directory;
  } else {
    // Pipes and consoles are not of the disk type and count as other.
    st.kind = GetFileType(h) == FILE_TYPE_DISK ? FileKind::regular : FileKind::other;
  }
  const bool read_only = !directory && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  st.perms = directory ? 0777 : read_only ? 0444 : 0666;
  st.links = info.nNumberOfLinks;
  // Joined as unsigned, so that the low half is not sign-extended into the high one.
  st.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  FILE_BASIC_INFO basic{};
  // The change time comes with this query alone; without it the last write time stands for both.
  if (GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic)) {
    st.modified = unix_time(basic.LastWriteTime);
    st.changed = unix_time(basic.ChangeTime);
  } else {
    LARGE_INTEGER write;
    write.LowPart = info.ftLastWriteTime.dwLowDateTime;
    write.HighPart = static_cast<LONG>(info.ftLastWriteTime.dwHighDateTime);
    st.modified = unix_time(write);
    st.changed = st.modified;
  }
  return st;
}

std::optional<FileStatus> status_of_open(const Handle &h, bool *absent)
{
  if (!h.ok()) {
    if (absent != nullptr) {
      // Read before any other system call, while it still holds the error of the failed open.
      const DWORD err = GetLastError();
      *absent = err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
    }
    return std::nullopt;
  }
  return status_of(h.get());
}

} // namespace

std::optional<FileStatus> file_status(const std::string &path)
{
  return status_of_open(open_for_status(path, true), nullptr);
}

std::optional<FileStatus> link_status(const std::string &path)
{
  return status_of_open(open_for_status(path, false), nullptr);
}

LinkStatus link_status_or_absent(const std::string &path)
{
  bool absent = false;
  std::optional<FileStatus> st = status_of_open(open_for_status(path, false), &absent);
  // True just when the open failed because the name or its path was not found; a refused open or a
  // failed query gives no status but is not missing.
  const bool missing = !st && absent;
  return {std::move(st), missing};
}

std::optional<FileStatus> file_status_at(int dir, const char *path)
{
  return status_of_open(open_path_at(dir, path, status_only(true)), nullptr);
}

std::optional<FileStatus> link_status_at(int dir, const char *name)
{
  return status_of_open(open_path_at(dir, name, status_only(false)), nullptr);
}

std::optional<FileStatus> fd_status(int fd)
{
  return status_of(handle_of(fd));
}

// Windows has no permission bits: a file may be written unless it is read-only,
// a directory always (its read-only attribute is a hint for the shell only).
bool may_write(const std::string &path, bool, Ids)
{
  const std::optional<std::wstring> native = native_path(path);
  if (!native) {
    return false;
  }
  const DWORD attributes = GetFileAttributesW(native->c_str());
  // A path that does not exist or cannot be queried counts as not writable.
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return false;
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

unsigned creation_perms()
{
  // The same bits status_of() reports for a file that is not read-only.
  return 0666;
}

// No owner or group ids: every file is the process's own.
std::uint32_t effective_uid()
{
  return 0;
}

std::uint32_t effective_gid()
{
  return 0;
}

} // namespace wendrel::sys
