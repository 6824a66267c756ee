#include "apps/http/wendrel/sys/windows/working_dir.h"

#include "apps/http/wendrel/sys/windows/native_path.h"

#include <mutex>
#include <vector>

namespace wendrel::sys {

namespace {

std::mutex cwd_mutex;
std::wstring cwd; // empty until first asked for

// What the process was started in, asked once.
std::wstring start_dir()
{
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(buf.size()), buf.data());
    if (n == 0) {
      return L"";
    }
    if (n < buf.size()) {
      return long_form(std::wstring_view(buf.data(), n));
    }
    buf.resize(n);
  }
}

} // namespace

std::wstring working_dir()
{
  const std::lock_guard<std::mutex> lock(cwd_mutex);
  if (cwd.empty()) {
    cwd = start_dir();
  }
  return cwd;
}

std::optional<std::wstring> native_path(std::string_view path)
{
  return native_from(working_dir(), path);
}

} // namespace wendrel::sys
