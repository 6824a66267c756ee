#include "apps/http/wendrel/sys/windows/utf16.h"

#include "apps/http/wendrel/sys/windows/win32.h"

namespace wendrel::sys {

std::optional<std::wstring> to_wide(std::string_view text)
{
  if (text.empty()) {
    return std::wstring();
  }
  if (text.size() > 0x7fffffff) {
    return std::nullopt;
  }
  const int len = static_cast<int>(text.size());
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
  const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), len, nullptr, 0, nullptr, nullptr);
  if (n <= 0) {
    return std::nullopt;
  }
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), len, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

} // namespace wendrel::sys
