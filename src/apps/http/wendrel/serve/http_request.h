#ifndef WENDREL_HTTP_REQUEST_H
#define WENDREL_HTTP_REQUEST_H

#include <optional>
#include <string>
#include <string_view>

namespace wendrel::serve {

// What the device's server reads of a request: a GET, its path with %XX
// decoded and the query cut off, and whether it was asked in HTTP/1.1.
struct HttpRequest {
  std::string path;
  bool http11 = false;
};

// head: the request line and the header lines. None for anything but a GET
// with a path and a version, which the server answers by closing.
std::optional<HttpRequest> parse_request(std::string_view head);

} // namespace wendrel::serve

#endif
