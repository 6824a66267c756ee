/*
 * Holds the constant text from which HTTP responses are put together: content types looked up by
 * file extension, status, connection and server lines picked by position, and the extensions
 * searched for in SSI file names. The array bounds come from the header, so a surplus row does not
 * compile, while a missing one leaves null pointers at the end of its table.
 */
#include "apps/http/httpd_structs.h"

namespace vorn::http {

namespace {
// The second CR LF is the blank line that closes an HTTP header, so whatever follows one of these
// texts is already body.
constexpr const char *kHtml = "Content-Type: text/html\r\n\r\n";
constexpr const char *kHtmlNoCache =
    "Content-Type: text/html\r\nExpires: Fri, 10 Apr 2008 14:00:00 GMT\r\nPragma: no-cache\r\n\r\n";
constexpr const char *kOctetStream = "Content-Type: application/octet-stream\r\n\r\n";
constexpr const char *kJavascript = "Content-Type: application/javascript\r\n\r\n";
constexpr const char *kXml = "Content-Type: text/xml\r\n\r\n";
} // namespace

// Searched in row order; the first equal extension wins.
const tHTTPHeader g_psHTTPHeaders[kNumHTTPHeaders] = {
    {"html", kHtml},
    {"htm", kHtml},
    {"shtml", kHtmlNoCache},
    {"shtm", kHtmlNoCache},
    {"ssi", kHtmlNoCache},
    {"gif", "Content-Type: image/gif\r\n\r\n"},
    {"png", "Content-Type: image/png\r\n\r\n"},
    {"jpg", "Content-Type: image/jpeg\r\n\r\n"},
    {"bmp", "Content-Type: image/bmp\r\n\r\n"},
    {"ico", "Content-Type: image/x-icon\r\n\r\n"},
    {"class", kOctetStream},
    {"cls", kOctetStream},
    {"js", kJavascript},
    {"ram", kJavascript},
    {"css", "Content-Type: text/css\r\n\r\n"},
    {"swf", "Content-Type: application/x-shockwave-flash\r\n\r\n"},
    {"xml", kXml},
    {"xsl", kXml},
    {"pdf", "Content-Type: application/pdf\r\n\r\n"},
    {"json", "Content-Type: application/json\r\n\r\n"},
    // Served as text/plain, a browser refuses an SVG image or a module script.
    {"svg", "Content-Type: image/svg+xml\r\n\r\n"},
    {"mjs", kJavascript},
    {"wasm", "Content-Type: application/wasm\r\n\r\n"},
    {"woff", "Content-Type: font/woff\r\n\r\n"},
    {"woff2", "Content-Type: font/woff2\r\n\r\n"},
    {"ttf", "Content-Type: font/ttf\r\n\r\n"},
    {"otf", "Content-Type: font/otf\r\n\r\n"},
    {"webp", "Content-Type: image/webp\r\n\r\n"},
    {"avif", "Content-Type: image/avif\r\n\r\n"},
    {"jpeg", "Content-Type: image/jpeg\r\n\r\n"},
    {"map", "Content-Type: application/json\r\n\r\n"},
    {"webmanifest", "Content-Type: application/manifest+json\r\n\r\n"},
    {"txt", kDefaultContentType},
    {"csv", "Content-Type: text/csv\r\n\r\n"},
    {"mp4", "Content-Type: video/mp4\r\n\r\n"},
    {"webm", "Content-Type: video/webm\r\n\r\n"},
    {"mp3", "Content-Type: audio/mpeg\r\n\r\n"},
    {"wav", "Content-Type: audio/wav\r\n\r\n"},
    {"bin", kOctetStream},
};

// Rows are found by position, so their order must match HTTPHeaderString, and each HTTP/1.1 status
// stands four rows after its HTTP/1.0 twin: HTTP_HDR_NOT_FOUND, 1, plus kHttp11StatusOffset, 4,
// gives row 5. The two rows ending in "Content-Length: " still need the number and a line end
// after them. The last row opens with the blank line that ends the header, then carries the 404
// page itself.
const char *const g_psHTTPHeaderStrings[kNumHTTPHeaderStrings] = {
    "HTTP/1.0 200 OK\r\n",
    "HTTP/1.0 404 File not found\r\n",
    "HTTP/1.0 400 Bad Request\r\n",
    "HTTP/1.0 501 Not Implemented\r\n",
    "HTTP/1.1 200 OK\r\n",
    "HTTP/1.1 404 File not found\r\n",
    "HTTP/1.1 400 Bad Request\r\n",
    "HTTP/1.1 501 Not Implemented\r\n",
    "Content-Length: ",
    "Connection: Close\r\n",
    "Connection: keep-alive\r\n",
    "Connection: keep-alive\r\nContent-Length: ",
    "Server: vorn/2.2.0d (https://vorn.example.org)\r\n",
    "\r\n<html><body><h2>404: The requested file cannot be found.</h2></body></html>\r\n",
};

// Searched as substrings of a file name, in this order.
const char *const g_pcSSIExtensions[kNumSSIExtensions] = {".shtml", ".shtm", ".ssi", ".xml", ".json"};

} // namespace vorn::http
