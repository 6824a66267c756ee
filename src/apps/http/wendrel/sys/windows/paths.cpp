#include "apps/http/wendrel/sys/paths.h"

#include "apps/http/wendrel/sys/file_status.h"
#include "apps/http/wendrel/sys/windows/file_info.h"
#include "apps/http/wendrel/sys/windows/native_path.h"
#include "apps/http/wendrel/sys/windows/open_path.h"
#include "apps/http/wendrel/sys/windows/utf16.h"
#include "apps/http/wendrel/sys/windows/working_dir.h"

#include <utility>

namespace wendrel::sys {

std::optional<std::string> current_dir(std::size_t max)
{
  const std::wstring dir = working_dir();
  std::string shown = user_form(dir);
  // max counts a terminating NUL: "C:/a" needs a max of at least 5.
  if (dir.empty() || shown.empty() || shown.size() + 1 > max) {
    return std::nullopt;
  }
  return shown;
}

std::optional<std::string> real_path(const std::string &path)
{
  const std::optional<std::wstring> native = native_path(path);
  const Handle h = native ? open_for_status(path, true) : Handle();
  if (!h.ok()) {
    return std::nullopt;
  }
  return user_form(final_path(h.get(), *native));
}

DirMade create_dir(const std::string &path)
{
  const std::optional<std::wstring> native = native_path(path);
  if (!native) {
    return DirMade::failed;
  }
  if (CreateDirectoryW(native->c_str(), nullptr)) {
    return DirMade::made;
  }
  return GetLastError() == ERROR_ALREADY_EXISTS ? DirMade::exists : DirMade::failed;
}

bool make_symlink(const std::string &target, const std::string &link)
{
  std::optional<std::wstring> to = to_wide(target);
  const std::optional<std::wstring> at = native_path(link);
  if (!to || !at) {
    return false;
  }
  // The target is stored in the link as text, not resolved: a relative one stays relative and only
  // its separators change.
  for (wchar_t &c : *to) {
    if (c == L'/') {
      c = L'\\';
    }
  }
  const std::optional<FileStatus> st = file_status(target);
  // Windows keeps links to files and links to directories apart, so the kind is fixed at creation.
  // A target that cannot be examined gets a file link.
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (st && st->kind == FileKind::directory) {
    flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
  }
  return CreateSymbolicLinkW(at->c_str(), to->c_str(), flags) != 0;
}

namespace {

// FileDispositionInfoEx (Windows 10 1607), by value: older SDK headers lack the name.
constexpr auto kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

// A file, or a link or junction to a directory: a name to remove.
bool is_removable(HANDLE h)
{
  const std::optional<FILE_ATTRIBUTE_TAG_INFO> tag = attribute_tag(h);
  return tag &&
         (is_link(tag->FileAttributes, tag->ReparseTag) || (tag->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0);
}

} // namespace

bool is_symbolic_link(const std::string &path)
{
  const Handle h = open_for_status(path, false);
  const std::optional<FILE_ATTRIBUTE_TAG_INFO> tag = h.ok() ? attribute_tag(h.get()) : std::nullopt;
  // A symbolic link only: a junction is a link of another kind.
  return tag && (tag->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && tag->ReparseTag == IO_REPARSE_TAG_SYMLINK;
}

// Removes the name at once, as unlink does, while the file is still open
// (here or elsewhere with delete sharing), where the file system can; else
// the name goes when the last handle closes.
bool remove_name(const std::string &path)
{
  const Handle h = open_path(path, {DELETE, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS});
  if (!h.ok()) {
    return false;
  }
  bool done = false;
  if (is_removable(h.get())) {
    FILE_DISPOSITION_INFO_EX posix{FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS |
                                   FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE};
    done = SetFileInformationByHandle(h.get(), kDispositionInfoEx, &posix, sizeof posix) != 0;
    if (!done) {
      FILE_DISPOSITION_INFO legacy{TRUE};
      done = SetFileInformationByHandle(h.get(), FileDispositionInfo, &legacy, sizeof legacy) != 0;
    }
  }
  return done;
}

bool rename_replacing(const std::string &from, const std::string &to)
{
  const std::optional<std::wstring> a = native_path(from);
  const std::optional<std::wstring> b = native_path(to);
  // MOVEFILE_COPY_ALLOWED is not given, so a move to another volume fails instead of turning into
  // a copy.
  return a && b && MoveFileExW(a->c_str(), b->c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

long process_id()
{
  return static_cast<long>(GetCurrentProcessId());
}

bool same_name(std::string_view a, std::string_view b)
{
  const std::optional<std::wstring> wa = to_wide(a);
  const std::optional<std::wstring> wb = to_wide(b);
  // Text that cannot be converted is compared byte by byte, case included.
  if (!wa || !wb || wa->size() > 0x7fffffff || wb->size() > 0x7fffffff) {
    return a == b;
  }
  // Ignores case without regard to locale: "README" equals "readme". Separators are not unified,
  // so "a/b" and "a\b" differ.
  return CompareStringOrdinal(wa->c_str(), static_cast<int>(wa->size()), wb->c_str(), static_cast<int>(wb->size()),
                              TRUE) == CSTR_EQUAL;
}

bool names_data_stream(std::string_view path)
{
  // "\\?\C:\x" and "\\.\C:\x" too; a "\\?\UNC\" path has no drive.
  for (std::string_view prefix : {"\\\\?\\", "\\\\.\\", "//?/", "//./"}) {
    if (path.starts_with(prefix)) {
      path.remove_prefix(prefix.size());
      break;
    }
  }
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (path.size() >= 2 && path[1] == ':' && letter(path[0])) {
    path.remove_prefix(2);
  }
  return path.find(':') != std::string_view::npos;
}

bool backslash_separates()
{
  return true;
}

bool build_tools_follow_links()
{
  return false;
}

std::size_t build_tools_path_limit()
{
  // Counts the terminating NUL. The "\\?\" paths opened by this port are not bound by it.
  return MAX_PATH;
}

} // namespace wendrel::sys
