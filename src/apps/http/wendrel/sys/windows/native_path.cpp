#include "apps/http/wendrel/sys/windows/native_path.h"

#include "apps/http/wendrel/sys/windows/file_info.h"
#include "apps/http/wendrel/sys/windows/open_path.h"
#include "apps/http/wendrel/sys/windows/utf16.h"

#include <algorithm>
#include <vector>

namespace wendrel::sys {

namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kUncPrefix = L"\\\\?\\UNC\\";

bool is_separator(wchar_t c)
{
  return c == L'\\' || c == L'/';
}

bool has_drive(std::wstring_view p)
{
  return p.size() >= 2 && p[1] == L':' && ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z'));
}

// The length of the root of a "\\?\" path: "\\?\C:\" or "\\?\UNC\server\share\".
std::size_t root_length(std::wstring_view p)
{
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
  if (base.back() != L'\\') {
    base += L'\\';
  }
  const std::size_t root = root_length(base);
  std::size_t at = 0;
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
  if (base.size() > root && base.back() == L'\\') {
    base.pop_back();
  }
  return base;
}

} // namespace

std::wstring long_form(std::wstring_view full)
{
  if (full.starts_with(kLongPrefix)) {
    const std::wstring base(full.substr(0, root_length(full)));
    return resolve(base, full.substr(base.size()));
  }
  if (full.size() >= 2 && is_separator(full[0]) && is_separator(full[1])) {
    std::wstring unc(kUncPrefix);
    const std::wstring_view rest = full.substr(2);
    const std::size_t server = rest.find_first_of(L"\\/");
    const std::size_t share = server == std::wstring_view::npos ? server : rest.find_first_of(L"\\/", server + 1);
    const std::wstring_view head = rest.substr(0, share);
    for (wchar_t c : head) {
      unc += is_separator(c) ? L'\\' : c;
    }
    return resolve(unc + L'\\', share == std::wstring_view::npos ? L"" : rest.substr(share + 1));
  }
  std::wstring drive(kLongPrefix);
  drive.append(full.substr(0, 2));
  drive += L'\\';
  return resolve(drive, full.substr(2));
}

std::optional<std::wstring> native_from(const std::wstring &base, std::string_view path)
{
  const std::optional<std::wstring> wide = to_wide(path);
  if (!wide || wide->empty() || wide->find(L'\0') != std::wstring::npos) {
    return std::nullopt;
  }
  const std::wstring_view p = *wide;
  if ((p.size() >= 2 && is_separator(p[0]) && is_separator(p[1])) ||
      (has_drive(p) && p.size() > 2 && is_separator(p[2]))) {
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

std::optional<std::wstring> plain_relative(std::string_view path)
{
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

namespace {

bool same_object(HANDLE h, const std::wstring &path)
{
  const Handle other = open_native(path, {FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS});
  if (!other.ok()) {
    return false;
  }
  const std::optional<FileId> a = file_id_of(h);
  return a && a == file_id_of(other.get());
}

} // namespace

std::wstring final_path(HANDLE h, const std::wstring &fallback)
{
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    const DWORD n = GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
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

std::string user_form(std::wstring_view path)
{
  std::wstring shown;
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

} // namespace wendrel::sys
