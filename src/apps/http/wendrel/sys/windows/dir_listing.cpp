#include "apps/http/wendrel/sys/dir_listing.h"

#include "apps/http/wendrel/sys/windows/file_info.h"
#include "apps/http/wendrel/sys/windows/open_path.h"
#include "apps/http/wendrel/sys/windows/utf16.h"

#include <memory>

namespace wendrel::sys {

namespace {

constexpr std::size_t kBatchBytes = 64 * 1024;

// The entry's own type, links and junctions not followed: they are listed
// as neither, as a POSIX listing lists a link. A directory is opened from
// the listed one for its identity.
bool read_type(HANDLE dir, std::wstring_view name, const FILE_ID_BOTH_DIR_INFO &info, DirEntry &entry)
{
  // A reparse point's tag stands where the extended attributes' size would.
  if (is_link(info.FileAttributes, info.EaSize)) {
    return true;
  }
  if ((info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    entry.is_reg = true;
    return true;
  }
  entry.is_dir = true;
  // An NT name takes "." and ".." as names; the walk never enters them.
  if (name == L"." || name == L"..") {
    return true;
  }
  const Handle h = open_relative(dir, name, status_only(false));
  if (!h.ok()) {
    return false;
  }
  const std::optional<FileId> id = file_id_of(h.get());
  if (id) {
    entry.id = *id;
  }
  return id.has_value();
}

bool add_entry(HANDLE dir, const FILE_ID_BOTH_DIR_INFO &info, std::vector<DirEntry> &entries)
{
  const std::wstring_view name(info.FileName, info.FileNameLength / sizeof(wchar_t));
  DirEntry entry;
  std::optional<std::string> utf8 = to_utf8(name);
  if (!utf8 || utf8->size() > kMaxEntryNameLen || !read_type(dir, name, info, entry)) {
    return false;
  }
  entry.name = std::move(*utf8);
  entries.push_back(std::move(entry));
  return true;
}

bool read_entries(const Handle &dir, std::vector<DirEntry> &entries)
{
  if (!dir.ok()) {
    return false;
  }
  const std::unique_ptr<LONGLONG[]> batch(new LONGLONG[kBatchBytes / sizeof(LONGLONG)]);
  FILE_INFO_BY_HANDLE_CLASS what = FileIdBothDirectoryRestartInfo;
  while (GetFileInformationByHandleEx(dir.get(), what, batch.get(), kBatchBytes)) {
    what = FileIdBothDirectoryInfo;
    const auto *bytes = reinterpret_cast<const unsigned char *>(batch.get());
    for (std::size_t at = 0;;) {
      const auto &info = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO *>(bytes + at);
      if (!add_entry(dir.get(), info, entries)) {
        return false;
      }
      if (info.NextEntryOffset == 0) {
        break;
      }
      at += info.NextEntryOffset;
    }
  }
  return GetLastError() == ERROR_NO_MORE_FILES;
}

constexpr OpenHow kListing = {FILE_LIST_DIRECTORY, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS};

} // namespace

bool read_dir_entries(const char *path, std::vector<DirEntry> &entries)
{
  return read_entries(open_path(path, kListing), entries);
}

// Read from a handle of its own, opened from the directory's: wherever it is now.
bool read_dir_entries_at(int dir, std::vector<DirEntry> &entries)
{
  return read_entries(open_path_at(dir, ".", kListing), entries);
}

} // namespace wendrel::sys
