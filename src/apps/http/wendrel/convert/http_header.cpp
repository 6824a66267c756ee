/*
 * Builds the HTTP header section of one file's data array: each part goes to the data stream as a
 * C comment followed by its encoded bytes, and the same bytes are collected for the caller.
 * file_write_http_header decides which parts appear and in what order, HeaderWriter keeps the
 * written and the collected bytes in step, and the status line and content type are picked by file
 * name. The closing empty line comes with the content type text, so that part goes last.
 */
#include "apps/http/wendrel/convert/http_header.h"

#include "apps/http/wendrel/sys/utc_time.h"

#include "apps/http/wendrel/base/console.h"
#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/base/text.h"

#include "apps/http/httpd_structs.h"
#include "core/def.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

namespace wendrel::convert {

namespace {

// One header section being written: the byte list's line counter and the
// header bytes collected so far.
class HeaderWriter {
public:
  HeaderWriter(output::Sink &data_file, const encode::FormTraits &form) : data_file_(data_file), form_(form) {}

  // A part shown whole in its comment, then as one run.
  void simple_part(std::string_view text)
  {
    data_file_.write({"\r\n/* \"", base::comment_safe(text), "\" (", std::to_string(text.size()), " bytes) */\r\n"});
    piece(text);
    end_run();
  }

  // A stretch of the current run.
  void piece(std::string_view text)
  {
    // counter_ carries over from piece to piece until end_run() resets it, so a label, its value
    // and the line break are laid out as one run.
    form_.put_stretch(data_file_, text.data(), static_cast<int>(text.size()), &counter_);
    collected_ += text;
  }

  void end_run() { counter_ = 0; }
  output::Sink &data_file() { return data_file_; }
  // Moves the bytes out, so it is called once, after the last part.
  std::string take_collected() { return std::move(collected_); }

private:
  output::Sink &data_file_;
  const encode::FormTraits &form_;
  int counter_ = 0;
  std::string collected_;
};

void content_length_part(HeaderWriter &w, int file_size)
{
  const char *label = vorn::http::g_psHTTPHeaderStrings[vorn::http::HTTP_HDR_CONTENT_LENGTH];
  // The count covers the label and the line break but not the digits, hence the plus sign: a label
  // of 16 bytes shows as 18+.
  w.data_file().write(base::strprintf("\r\n/* \"%s%d\r\n\" (%lu+ bytes) */\r\n", label, file_size,
                                      static_cast<unsigned long>(std::strlen(label) + 2)));
  w.piece(label);
  char intbuf[256] = {};
  vorn::core::vorn_itoa(intbuf, sizeof intbuf, file_size);
  std::strcat(intbuf, "\r\n");
  w.piece(intbuf);
  w.end_run();
}

void last_modified_part(HeaderWriter &w, sys::FileTime modified)
{
  char modbuf[256] = "Last-Modified: ";
  // The length of the text already in modbuf, so strftime overwrites its terminator and the date
  // joins on directly. The two must change together.
  constexpr std::size_t kPrefix = 15;
  const std::optional<std::tm> tm = sys::utc_time(modified.sec);
  if (!tm) {
    base::fail(base::strprintf("gmtime() failed with error %d\n", errno));
  }
  // The tool never changes the locale, so the names are the POSIX ones.
  std::strftime(modbuf + kPrefix, sizeof modbuf - kPrefix, "%a, %d %b %Y %H:%M:%S GMT", &*tm);
  w.data_file().write(base::strprintf("\r\n/* \"%s\"\r\n\" (%lu+ bytes) */\r\n", modbuf,
                                      static_cast<unsigned long>(std::strlen(modbuf) + 2)));
  w.piece(modbuf);
  w.piece("\r\n");
  w.end_run();
}

} // namespace

const char *status_line_for(const options::Settings &settings, std::string_view filename)
{
  // The dot is part of the match: "404.html" gets the not-found row, "404page.html" keeps the OK
  // row.
  std::size_t row = vorn::http::HTTP_HDR_OK;
  if (filename.starts_with("404.")) {
    row = vorn::http::HTTP_HDR_NOT_FOUND;
  } else if (filename.starts_with("400.")) {
    row = vorn::http::HTTP_HDR_BAD_REQUEST;
  } else if (filename.starts_with("501.")) {
    row = vorn::http::HTTP_HDR_NOT_IMPL;
  }
  // The HTTP/1.1 status lines stand in the same table, a fixed offset further on, so that one
  // offset must fit all four rows chosen above.
  return vorn::http::g_psHTTPHeaderStrings[settings.useHttp11 ? row + vorn::http::kHttp11StatusOffset : row];
}

const char *content_type_for(const options::Settings &settings, std::string_view filename, std::string_view path)
{
  // A name without a dot is its own extension.
  const std::size_t dot = filename.rfind('.');
  // "a.tar.gz" gives "gz"; a name that ends in a dot gives an empty extension and so the default
  // type.
  const std::string ext(dot == std::string_view::npos ? filename : filename.substr(dot + 1));
  if (ext.empty()) {
    base::warn_about_file(path, "failed to get extension for file \"%.*s\", using default.\n",
                          static_cast<int>(filename.size()), filename.data());
    return vorn::http::kDefaultContentType;
  }
  // Looked up first, so a given type overrides the table's. The pointer returned is into settings
  // and is good only while that entry stays unchanged.
  if (const auto given = settings.mime_types.find(ext); given != settings.mime_types.end()) {
    return given->second.c_str();
  }
  for (const vorn::http::tHTTPHeader &row : vorn::http::g_psHTTPHeaders) {
    if (ext == row.extension) {
      return row.content_type;
    }
  }
  base::warn_about_file(path, "failed to get file type for extension \"%s\", using default.\n", ext.c_str());
  return vorn::http::kDefaultContentType;
}

std::string file_write_http_header(output::Sink &data_file, const options::Settings &settings,
                                   const encode::FormTraits &form, const char *filename, std::string_view path,
                                   const StoredFile &file, bool provide_content_len)
{
  HeaderWriter w(data_file, form);
  data_file.write("\r\n/* HTTP header */");
  w.simple_part(status_line_for(settings, filename));
  w.simple_part(settings.serverID);
  const char *content_type = content_type_for(settings, filename, path);
  if (provide_content_len) {
    content_length_part(w, file.size);
  }
  if (settings.includeLastModified) {
    last_modified_part(w, file.modified);
  }
  if (!file.etag.empty()) {
    w.simple_part(file.etag);
  }
  if (settings.useHttp11) {
    // With neither a Content-Length nor a chunked coding, a client learns where the body ends only
    // from the connection closing, so keep-alive is offered only along with the length.
    w.simple_part(vorn::http::g_psHTTPHeaderStrings[provide_content_len ? vorn::http::HTTP_HDR_CONN_KEEPALIVE
                                                                        : vorn::http::HTTP_HDR_CONN_CLOSE]);
  }
  if (file.encoding != nullptr) {
    w.simple_part(file.encoding);
  }
  if (file.rule_lines.empty()) {
    w.simple_part(content_type);
  } else {
    // The rules' lines go before the empty line that ends the content type text.
    const std::string_view text = content_type;
    // Cuts the two bytes of the empty line, which the last part below puts back after the rules'
    // lines. The text must therefore hold at least two bytes and end in that line.
    w.simple_part(text.substr(0, text.size() - 2));
    w.simple_part(file.rule_lines);
    w.simple_part("\r\n");
  }
  std::string header = w.take_collected();
  // 65535 bytes still pass. The section is already in the data stream by now, so a header that is
  // too long can only end the run.
  if (header.size() > kMaxHeaderSize) {
    // By its path: the name alone is every folder's index.html.
    base::fail(base::strprintf("HTTP header too large: \"%.*s\" (%zu bytes; the limit is %zu bytes)\n",
                               static_cast<int>(path.size()), path.data(), header.size(), kMaxHeaderSize));
  }
  return header;
}

} // namespace wendrel::convert
