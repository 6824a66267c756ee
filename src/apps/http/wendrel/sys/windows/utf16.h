#ifndef WENDREL_WINDOWS_UTF16_H
#define WENDREL_WINDOWS_UTF16_H

// UTF-8, the tool's own text, to and from UTF-16, the wide APIs' text.

#include <optional>
#include <string>
#include <string_view>

namespace wendrel::sys {

// None when text is no valid UTF-8 (or UTF-16): no name is ever guessed
// through a code page.
std::optional<std::wstring> to_wide(std::string_view text);
std::optional<std::string> to_utf8(std::wstring_view text);

} // namespace wendrel::sys

#endif
