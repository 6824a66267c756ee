/*
 * Reduces the head of a request to a path and an HTTP/1.1 flag, or to nothing when it lacks "GET "
 * or a blank after the path. The path is cut at its query and decoded in one pass, then cut at a
 * zero byte.
 */
#include "apps/http/wendrel/serve/http_request.h"

namespace wendrel::serve {

namespace {

int hex_value(char c)
{
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// A "%" without two hex digits stays as it is.
std::string decode_path(std::string_view raw)
{
  std::string path;
  // Only a literal "?" ends the path: "%3F" is decoded and stays in it.
  for (std::size_t i = 0; i < raw.size() && raw[i] != '?'; ++i) {
    if (raw[i] == '%' && i + 2 < raw.size() && hex_value(raw[i + 1]) >= 0 && hex_value(raw[i + 2]) >= 0) {
      // Decoded bytes are not looked at again, so "%2541" gives "%41".
      path += static_cast<char>(hex_value(raw[i + 1]) * 16 + hex_value(raw[i + 2]));
      i += 2;
    } else {
      path += raw[i];
    }
  }
  return path;
}

} // namespace

std::optional<HttpRequest> parse_request(std::string_view head)
{
  if (!head.starts_with("GET ")) {
    return std::nullopt;
  }
  head.remove_prefix(4);
  const std::size_t blank = head.find(' ');
  if (blank == std::string_view::npos) {
    return std::nullopt;
  }
  // The device decodes up to a zero byte, which ends its text.
  std::string path = decode_path(head.substr(0, blank));
  path.resize(path.find('\0') == std::string::npos ? path.size() : path.find('\0'));
  return HttpRequest{std::move(path), head.substr(blank + 1).starts_with("HTTP/1.1\r\n")};
}

} // namespace wendrel::serve
