#include "apps/http/wendrel/options/mime_types.h"

#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/base/text.h"

#include <algorithm>
#include <string>

namespace wendrel::options {

namespace {

constexpr std::size_t kMaxType = 200;

bool printable(unsigned char c)
{
  return c >= 0x20 && c <= 0x7e;
}

// The entry as the message shows it, other bytes as \xNN, so that the
// message stays one line whatever the option held.
std::string shown(std::string_view entry)
{
  std::string text;
  for (const unsigned char c : entry) {
    text += printable(c) ? std::string(1, static_cast<char>(c)) : base::strprintf("\\x%02x", c);
  }
  return text;
}

[[noreturn]] void refuse(std::string_view entry, const char *why)
{
  base::fail("Refused -mime: entry \"" + shown(entry) + "\": " + why + "\n");
}

void add_entry(MimeTypes &types, std::string_view entry)
{
  // The first "=" ends the extension, so a type may hold "=" ("charset=utf-8").
  const std::size_t eq = entry.find('=');
  if (eq == std::string_view::npos) {
    refuse(entry, "expected <ext>=<type>");
  }
  const std::string_view ext = entry.substr(0, eq);
  const std::string_view type = entry.substr(eq + 1);
  if (ext.empty()) {
    refuse(entry, "the extension is empty");
  }
  // The extension is the text after a name's last ".", so one with a dot
  // would never be looked up.
  if (ext.find('.') != std::string_view::npos) {
    refuse(entry, "the extension may not hold \".\"");
  }
  if (type.empty()) {
    refuse(entry, "the type is empty");
  }
  if (type.size() > kMaxType) {
    refuse(entry, "the type is longer than 200 characters");
  }
  if (!std::all_of(type.begin(), type.end(), [](unsigned char c) { return printable(c); })) {
    refuse(entry, "the type may hold printable ASCII characters only");
  }
  types.insert_or_assign(std::string(ext), "Content-Type: " + std::string(type) + "\r\n\r\n");
}

} // namespace

void add_mime_types(MimeTypes &types, std::string_view value)
{
  // Neither side of an entry can hold a comma, and a stray comma gives an
  // empty entry, which is refused.
  for (const std::string_view entry : base::comma_entries(value)) {
    add_entry(types, entry);
  }
}

} // namespace wendrel::options
