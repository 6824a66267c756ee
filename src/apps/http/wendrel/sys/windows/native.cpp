#include "sys/windows/native.h"

#include <winternl.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kUncPrefix = L"\\\\?\\UNC\\";

// Guards cwd and cwd_handle together, since set_working_dir replaces them as a pair.
std::mutex cwd_mutex;
std::wstring cwd; // empty until first asked for
HANDLE cwd_handle = INVALID_HANDLE_VALUE; // opened when first needed

bool is_separator(wchar_t c)
{
  return c == L'\\' || c == L'/';
}

// True for a bare "C:" as well, so a caller that needs a full path must test for the separator
// after it.
bool has_drive(std::wstring_view p)
{
  return p.size() >= 2 && p[1] == L':' && ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z'));
}

// The length of the root of a "\\?\" path: "\\?\C:\" or "\\?\UNC\server\share\".
std::size_t root_length(std::wstring_view p)
{
  // Tested first, because a UNC path starts with kLongPrefix too. In "\\?\UNC\srv\share\a" the
  // search starts at 8, passes "srv\" to 12 and "share\" to 18, the length returned. A path that
  // ends early counts as root to its end.
  if (p.starts_with(kUncPrefix)) {
    std::size_t at = kUncPrefix.size();
    for (int part = 0; part < 2 && at < p.size(); ++part) {
      const std::size_t sep = p.find(L'\\', at);
      at = sep == std::wstring_view::npos ? p.size() : sep + 1;
    }
    return at;
  }
  const std::size_t sep = p.find(L'\\', kLongPrefix.size());
  return sep == std::wstring_view::npos ? p.size() : sep + 1;
}

// Appends rel to the "\\?\" path base part by part, "." dropped and ".."
// taking one part off, never the root.
std::wstring resolve(std::wstring base, std::wstring_view rel)
{
  // base must not be empty. The closing separator makes root_length see the whole root and lets
  // parts be appended directly. From "\\?\C:\a", the rel "..\b/.\c" first cuts base back to
  // "\\?\C:\" and ends as "\\?\C:\b\c".
  if (base.back() != L'\\') {
    base += L'\\';
  }
  const std::size_t root = root_length(base);
  std::size_t at = 0;
  // Runs once more when at equals the size; that part is empty and is dropped, as are those
  // between doubled separators.
  while (at <= rel.size()) {
    std::size_t end = at;
    while (end < rel.size() && !is_separator(rel[end])) {
      ++end;
    }
    const std::wstring_view part = rel.substr(at, end - at);
    if (part == L"..") {
      if (base.size() > root) {
        base.pop_back();
        base.resize(std::max(base.rfind(L'\\') + 1, root));
      }
    } else if (!part.empty() && part != L".") {
      base.append(part);
      base += L'\\';
    }
    at = end + 1;
  }
  // The root keeps its separator: "\\?\C:" without it names the volume, not its top directory.
  if (base.size() > root && base.back() == L'\\') {
    base.pop_back();
  }
  return base;
}

// A full path of Windows' own forms ("C:\x", "\\server\share\x") as a "\\?\" path.
std::wstring long_form(std::wstring_view full)
{
  // Even a path that has the prefix is resolved past its root, because Windows takes "/", "." and
  // ".." literally after "\\?\".
  if (full.starts_with(kLongPrefix)) {
    const std::wstring base(full.substr(0, root_length(full)));
    return resolve(base, full.substr(base.size()));
  }
  if (full.size() >= 2 && is_separator(full[0]) && is_separator(full[1])) {
    std::wstring unc(kUncPrefix);
    const std::wstring_view rest = full.substr(2);
    const std::size_t server = rest.find_first_of(L"\\/");
    // A missing server separator passes its npos on, so head becomes all of rest. For
    // "\\srv\share\x", rest is "srv\share\x", server is 3, share is 9 and head is "srv\share".
    const std::size_t share = server == std::wstring_view::npos ? server : rest.find_first_of(L"\\/", server + 1);
    const std::wstring_view head = rest.substr(0, share);
    for (wchar_t c : head) {
      unc += is_separator(c) ? L'\\' : c;
    }
    return resolve(unc + L'\\', share == std::wstring_view::npos ? L"" : rest.substr(share + 1));
  }
  // Expects a drive letter and colon in front. The separator after them only makes an empty part,
  // which resolve drops.
  std::wstring drive(kLongPrefix);
  drive.append(full.substr(0, 2));
  drive += L'\\';
  return resolve(drive, full.substr(2));
}

// What the process was started in, asked once.
std::wstring start_dir()
{
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(buf.size()), buf.data());
    if (n == 0) {
      return L"";
    }
    // The call returns the length without the terminator when the path fits, and the size needed
    // with it when it does not. So a smaller n means success, and the loop covers a directory that
    // changes between two calls.
    if (n < buf.size()) {
      return long_form(std::wstring_view(buf.data(), n));
    }
    buf.resize(n);
  }
}

} // namespace

std::optional<std::wstring> to_wide(std::string_view text)
{
  // Answered here because the conversion call treats a length of 0 as an error.
  if (text.empty()) {
    return std::wstring();
  }
  if (text.size() > 0x7fffffff) {
    return std::nullopt;
  }
  const int len = static_cast<int>(text.size());
  // The first call only measures, the second fills. MB_ERR_INVALID_CHARS makes malformed UTF-8
  // fail here instead of turning into replacement characters.
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), len, nullptr, 0);
  if (n <= 0) {
    return std::nullopt;
  }
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), len, wide.data(), n);
  return wide;
}

std::optional<std::string> to_utf8(std::wstring_view text)
{
  if (text.empty()) {
    return std::string();
  }
  if (text.size() > 0x7fffffff) {
    return std::nullopt;
  }
  const int len = static_cast<int>(text.size());
  // WC_ERR_INVALID_CHARS refuses a lone surrogate, which Windows allows in file names but UTF-8
  // cannot carry.
  const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), len, nullptr, 0, nullptr, nullptr);
  if (n <= 0) {
    return std::nullopt;
  }
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), len, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::wstring working_dir()
{
  const std::lock_guard<std::mutex> lock(cwd_mutex);
  // If start_dir failed, cwd stays empty and the next call asks again.
  if (cwd.empty()) {
    cwd = start_dir();
  }
  return cwd;
}

namespace {

std::optional<std::wstring> native_from(const std::wstring &base, std::string_view path)
{
  const std::optional<std::wstring> wide = to_wide(path);
  // A NUL inside the name is refused, because CreateFileW would stop there and open a different,
  // shorter name.
  if (!wide || wide->empty() || wide->find(L'\0') != std::wstring::npos) {
    return std::nullopt;
  }
  const std::wstring_view p = *wide;
  // Full paths are settled before base is looked at, so they work even where the base is unknown
  // and empty.
  if ((p.size() >= 2 && is_separator(p[0]) && is_separator(p[1])) || (has_drive(p) && p.size() > 2 && is_separator(p[2]))) {
    return long_form(p);
  }
  if (has_drive(p)) {
    // "C:" and "C:x" name the current directory of that drive, hidden
    // state of the shell: refused, as "C:\" would otherwise become "C:"
    // once its trailing separator is trimmed.
    return std::nullopt;
  }
  if (base.empty()) {
    return std::nullopt;
  }
  if (is_separator(p[0])) {
    // Rooted on the drive (or share) of the base.
    return resolve(base.substr(0, root_length(base)), p.substr(1));
  }
  return resolve(base, p);
}

} // namespace

std::optional<std::wstring> native_path(std::string_view path)
{
  return native_from(working_dir(), path);
}

namespace {

// The NT form of a relative path without "." or ".." parts, "" for "."
// itself; none for any other path.
std::optional<std::wstring> plain_relative(std::string_view path)
{
  // No result here is not an error: it sends the caller on to resolution as text. "a/b" becomes
  // "a\b", while "a//b", "a/", "../a", "/a" and "C:a" all give none. Dots have to be kept out
  // because NtCreateFile does not resolve them.
  if (path == ".") {
    return std::wstring();
  }
  std::optional<std::wstring> wide = to_wide(path);
  if (!wide || wide->empty() || is_separator(wide->front()) || has_drive(*wide)) {
    return std::nullopt;
  }
  std::size_t at = 0;
  for (;;) {
    std::size_t end = at;
    while (end < wide->size() && !is_separator((*wide)[end])) {
      ++end;
    }
    const std::wstring_view part = std::wstring_view(*wide).substr(at, end - at);
    if (part.empty() || part == L"." || part == L"..") {
      return std::nullopt;
    }
    if (end == wide->size()) {
      break;
    }
    (*wide)[end] = L'\\';
    at = end + 1;
  }
  return wide;
}

ULONG nt_disposition(DWORD disposition)
{
  // Covers the dispositions OpenHow names; OPEN_EXISTING falls to the default.
  switch (disposition) {
  case OPEN_ALWAYS:
    return FILE_OPEN_IF;
  case CREATE_NEW:
    return FILE_CREATE;
  default:
    return FILE_OPEN;
  }
}

HANDLE open_native(const std::optional<std::wstring> &path, const OpenHow &how)
{
  if (!path) {
    // Sets a code for a path that never reached Windows, as callers such as status_of_open read
    // GetLastError after a failed open.
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileW(path->c_str(), how.access, kShareAll, nullptr, how.disposition, FILE_ATTRIBUTE_NORMAL | how.flags,
                     nullptr);
}

// The caller holds cwd_mutex. The mutex is not recursive, so cwd is filled in here and not through
// working_dir, which would lock again. A failed open leaves cwd_handle invalid and is tried again
// next time.
HANDLE working_dir_handle()
{
  if (cwd.empty()) {
    cwd = start_dir();
  }
  if (cwd_handle == INVALID_HANDLE_VALUE) {
    cwd_handle = open_native(cwd, kDirectoryHandle);
  }
  return cwd_handle;
}

} // namespace

HANDLE open_relative(HANDLE root, std::wstring_view name, const OpenHow &how)
{
  // UNICODE_STRING counts bytes in 16 bits: 0xfffe bytes are 32767 characters, and a longer name
  // would be cut by the cast below. Since the length is passed, name needs no terminator.
  if (name.size() * sizeof(wchar_t) > 0xfffe) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return INVALID_HANDLE_VALUE;
  }
  UNICODE_STRING nt_name;
  nt_name.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  nt_name.MaximumLength = nt_name.Length;
  nt_name.Buffer = const_cast<wchar_t *>(name.data());
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &nt_name, OBJ_CASE_INSENSITIVE, root, nullptr);
  // As CreateFileW asks: a directory only with backup semantics.
  ULONG options = FILE_SYNCHRONOUS_IO_NONALERT;
  options |= (how.flags & FILE_FLAG_BACKUP_SEMANTICS) != 0 ? FILE_OPEN_FOR_BACKUP_INTENT : FILE_NON_DIRECTORY_FILE;
  if ((how.flags & FILE_FLAG_OPEN_REPARSE_POINT) != 0) {
    options |= FILE_OPEN_REPARSE_POINT;
  }
  HANDLE h = INVALID_HANDLE_VALUE;
  IO_STATUS_BLOCK status;
  // FILE_SYNCHRONOUS_IO_NONALERT demands SYNCHRONIZE, and FILE_READ_ATTRIBUTES lets the handle be
  // queried later whatever access was asked for.
  const NTSTATUS result = NtCreateFile(&h, how.access | SYNCHRONIZE | FILE_READ_ATTRIBUTES, &attributes, &status,
                                       nullptr, FILE_ATTRIBUTE_NORMAL, kShareAll, nt_disposition(how.disposition),
                                       options, nullptr, 0);
  if (result < 0) {
    // Translated to a Win32 code, so that callers read GetLastError alike after either way of
    // opening.
    SetLastError(RtlNtStatusToDosError(result));
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

HANDLE open_path(std::string_view path, const OpenHow &how)
{
  if (const std::optional<std::wstring> name = plain_relative(path)) {
    // Held until the open is done, because set_working_dir closes the old handle under the same
    // lock.
    const std::lock_guard<std::mutex> lock(cwd_mutex);
    return open_relative(working_dir_handle(), *name, how);
  }
  return open_native(native_path(path), how);
}

HANDLE open_path_at(int dir, std::string_view path, const OpenHow &how)
{
  if (const std::optional<std::wstring> name = plain_relative(path)) {
    return open_relative(handle_of(dir), *name, how);
  }
  // A descriptor with no remembered path gives an empty base: a relative path then fails as an
  // invalid name, while a full path still opens.
  return open_native(native_from(remembered_path(dir), path), how);
}

HANDLE open_for_status(std::string_view path, bool follow)
{
  return open_path(path, status_only(follow));
}

namespace {

bool same_object(HANDLE h, const std::wstring &path)
{
  const HANDLE other = open_native(path, {FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS});
  if (other == INVALID_HANDLE_VALUE) {
    return false;
  }
  const std::optional<FileId> a = file_id_of(h);
  // Without the test of a, two files whose identities both cannot be had would compare equal.
  const bool same = a && a == file_id_of(other);
  CloseHandle(other);
  return same;
}

} // namespace

std::wstring final_path(HANDLE h, const std::wstring &fallback)
{
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    const DWORD n = GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // The size bound ends the loop, as each retry makes the buffer larger than the last.
    if (n == 0 || buf.size() > 32768) {
      return fallback;
    }
    if (n < buf.size()) {
      // Checked: wine cuts a trailing dot off a name in it.
      std::wstring path = long_form(std::wstring_view(buf.data(), n));
      return same_object(h, path) ? path : fallback;
    }
    buf.resize(n + 1);
  }
}

namespace {

std::mutex paths_mutex;
// Keyed by descriptor number, which the C runtime hands out again after a close.
std::map<int, std::wstring> dir_paths;

} // namespace

void remember_path(int fd, const std::wstring &path)
{
  const std::lock_guard<std::mutex> lock(paths_mutex);
  dir_paths[fd] = path;
}

// Returns a copy, so nothing refers into the map once the lock is released. An empty string means
// no path is known.
std::wstring remembered_path(int fd)
{
  const std::lock_guard<std::mutex> lock(paths_mutex);
  const auto it = dir_paths.find(fd);
  return it == dir_paths.end() ? std::wstring() : it->second;
}

int close_descriptor(int fd)
{
  {
    // Forgotten before the close: once _close returns, another thread may get the same number and
    // remember a path, which a later erase would take away.
    const std::lock_guard<std::mutex> lock(paths_mutex);
    dir_paths.erase(fd);
  }
  return _close(fd);
}

std::string user_form(std::wstring_view path)
{
  std::wstring shown;
  // The longer prefix comes first, since kLongPrefix matches it too and would leave "UNC\" in what
  // users see.
  if (path.starts_with(kUncPrefix)) {
    shown = L"\\\\" + std::wstring(path.substr(kUncPrefix.size()));
  } else if (path.starts_with(kLongPrefix)) {
    shown = path.substr(kLongPrefix.size());
  } else {
    shown = path;
  }
  for (wchar_t &c : shown) {
    if (c == L'\\') {
      c = L'/';
    }
  }
  return to_utf8(shown).value_or(std::string());
}

HANDLE handle_of(int fd)
{
  if (fd < 0) {
    return INVALID_HANDLE_VALUE;
  }
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// Takes h over in every case: closing the descriptor closes it, and a failure closes it here. An
// invalid h gives -1, so the result of an open can be passed in unchecked.
int adopt_handle(HANDLE h, bool read_only)
{
  if (h == INVALID_HANDLE_VALUE) {
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), read_only ? _O_RDONLY : 0);
  if (fd < 0) {
    CloseHandle(h);
  }
  return fd;
}


std::optional<FileId> file_id_of(HANDLE h)
{
  FILE_ID_INFO id;
  if (GetFileInformationByHandleEx(h, FileIdInfo, &id, sizeof id)) {
    FileId found{id.VolumeSerialNumber, 0, 0};
    std::memcpy(&found.ino, id.FileId.Identifier, sizeof found.ino);
    std::memcpy(&found.ino_high, id.FileId.Identifier + sizeof found.ino, sizeof found.ino_high);
    return found;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) {
    return std::nullopt;
  }
  // The index halves are joined into ino and the high part is 0, as this query has only 64 bits to
  // give.
  return FileId{info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                0};
}
