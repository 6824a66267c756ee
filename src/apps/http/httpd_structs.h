#ifndef VORN_APPS_HTTP_HTTPD_STRUCTS_H
#define VORN_APPS_HTTP_HTTPD_STRUCTS_H

#include <cstddef>

namespace vorn::http {

// One row of the content type table: an extension without its dot and the
// header text that ends every pre-built header of such a file.
struct tHTTPHeader {
  const char *extension;
  const char *content_type;
};

inline constexpr std::size_t kNumHTTPHeaders = 39;
inline constexpr std::size_t kNumHTTPHeaderStrings = 14;
inline constexpr std::size_t kNumSSIExtensions = 5;

// Rows of g_psHTTPHeaderStrings that are read by name.
enum HTTPHeaderString : std::size_t {
  HTTP_HDR_OK = 0,
  HTTP_HDR_NOT_FOUND = 1,
  HTTP_HDR_BAD_REQUEST = 2,
  HTTP_HDR_NOT_IMPL = 3,
  HTTP_HDR_OK_11 = 4,
  HTTP_HDR_CONTENT_LENGTH = 8,
  HTTP_HDR_CONN_CLOSE = 9,
  HTTP_HDR_CONN_KEEPALIVE = 10,
  HTTP_HDR_SERVER = 12,
};

// The HTTP/1.1 row of a status is its HTTP/1.0 row plus this.
inline constexpr std::size_t kHttp11StatusOffset = HTTP_HDR_OK_11 - HTTP_HDR_OK;

extern const tHTTPHeader g_psHTTPHeaders[kNumHTTPHeaders];
extern const char *const g_psHTTPHeaderStrings[kNumHTTPHeaderStrings];
extern const char *const g_pcSSIExtensions[kNumSSIExtensions];

// For extensions in no row of g_psHTTPHeaders.
inline constexpr const char *kDefaultContentType = "Content-Type: text/plain\r\n\r\n";

} // namespace vorn::http

#endif
