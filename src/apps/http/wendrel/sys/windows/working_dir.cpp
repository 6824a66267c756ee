#include "apps/http/wendrel/sys/windows/working_dir.h"

#include "apps/http/wendrel/sys/windows/native_path.h"

#include <mutex>
#include <vector>

namespace wendrel::sys {

namespace {

std::mutex cwd_mutex;
std::wstring cwd;  // empty until first asked for
Handle cwd_handle; // opened when first needed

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

HANDLE working_dir_handle()
{
  if (cwd.empty()) {
    cwd = start_dir();
  }
  if (!cwd_handle.ok()) {
    cwd_handle = open_native(cwd, kDirectoryHandle);
  }
  return cwd_handle.get();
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

Handle open_from_working_dir(std::wstring_view name, const OpenHow &how)
{
  const std::lock_guard<std::mutex> lock(cwd_mutex);
  return open_relative(working_dir_handle(), name, how);
}

} // namespace wendrel::sys
