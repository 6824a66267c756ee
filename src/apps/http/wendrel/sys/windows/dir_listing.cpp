#include "sys/dir_listing.h"

#include "sys/file_status.h"
#include "sys/windows/native.h"

#include <algorithm>
#include <new>

namespace {

// The longest name a listed entry may have, in bytes of UTF-8, as the walk's
// buffers hold it.
constexpr std::size_t kMaxNameLen = 255;

struct FindCloser {
  HANDLE h;
  ~FindCloser() { FindClose(h); }
};

bool is_link(const WIN32_FIND_DATAW &data)
{
  return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(data.dwReserved0);
}

// The entry's own type, links and junctions not followed: they are listed
// as neither, as a POSIX listing lists a link. A directory is opened for
// its identity.
bool read_type(const std::wstring &dir, const WIN32_FIND_DATAW &data, DirEntry &entry)
{
  if (is_link(data)) {
    return true;
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    entry.is_reg = true;
    return true;
  }
  entry.is_dir = true;
  // A "\\?\" path takes "." and ".." as names; the walk never enters them.
  if (std::wstring_view(data.cFileName) == L"." || std::wstring_view(data.cFileName) == L"..") {
    return true;
  }
  const HANDLE h = open_for_status(dir + L'\\' + data.cFileName, false);
  if (h == INVALID_HANDLE_VALUE) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  entry.id = {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return ok;
}

bool listing_order(const DirEntry &a, const DirEntry &b)
{
  if (a.is_dir != b.is_dir) {
    return a.is_dir;
  }
  // Compares the UTF-8 bytes as unsigned char, as memcmp does.
  return a.name < b.name;
}

bool add_entry(const std::wstring &dir, const WIN32_FIND_DATAW &data, std::vector<DirEntry> &entries)
{
  DirEntry entry;
  std::optional<std::string> name = to_utf8(data.cFileName);
  if (!name || name->size() > kMaxNameLen || !read_type(dir, data, entry)) {
    return false;
  }
  entry.name = std::move(*name);
  entries.push_back(std::move(entry));
  return true;
}

bool list_sorted(const char *path, std::vector<DirEntry> &entries)
{
  const std::optional<std::wstring> dir = native_path(path);
  if (!dir) {
    return false;
  }
  const std::wstring base = dir->back() == L'\\' ? dir->substr(0, dir->size() - 1) : *dir;
  WIN32_FIND_DATAW data;
  const HANDLE h = FindFirstFileExW((base + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                    FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) {
    return false;
  }
  const FindCloser closer{h};
  do {
    if (!add_entry(base, data, entries)) {
      return false;
    }
  } while (FindNextFileW(h, &data));
  if (GetLastError() != ERROR_NO_MORE_FILES || entries.empty()) {
    return false;
  }
  std::sort(entries.begin(), entries.end(), listing_order);
  return true;
}

} // namespace

DirListing::DirListing(const char *path)
{
  try {
    ok_ = list_sorted(path, entries_);
  } catch (const std::bad_alloc &) {
    ok_ = false; // no memory for the entries fails the listing
  }
  if (!ok_) {
    entries_.clear();
  }
}
