#ifndef WENDREL_HTTP_HEADER_H
#define WENDREL_HTTP_HEADER_H

#include "apps/http/wendrel/encode/form_traits.h"

#include "apps/http/wendrel/output/sink.h"

#include "apps/http/wendrel/options/settings.h"

#include "apps/http/wendrel/sys/file_status.h"

#include <string>
#include <string_view>

namespace wendrel::convert {

// The status line row of g_psHTTPHeaderStrings for a file name.
const char *status_line_for(const options::Settings &settings, std::string_view filename);

// The content type text for a file name, from the "-mime:" entries or else
// the table, after its message when the extension is empty or known to neither
// (under -q the message names the file by path, its qualified name).
const char *content_type_for(const options::Settings &settings, std::string_view filename, std::string_view path);

// The parts that a compressed file's header carries before its content type.
inline constexpr const char *kContentEncodingDeflate = "Content-Encoding: deflate\r\n";
inline constexpr const char *kContentEncodingGzip = "Content-Encoding: gzip\r\n";
inline constexpr const char *kContentEncodingBr = "Content-Encoding: br\r\n";

// What a header tells of the file it comes with.
struct StoredFile {
  // The bytes stored: the compressed ones when compressed.
  int size = 0;
  // The Content-Encoding part of compressed bytes, else null.
  const char *encoding = nullptr;
  // As the open file tells it, not looked up again by name.
  sys::FileTime modified;
  // The ETag part ("-etag"), or empty.
  std::string etag;
  // The lines the "-headers:" rules add, or empty.
  std::string rule_lines;
};

// The longest header: the checksum table's header row holds its length in 16 bits.
inline constexpr std::size_t kMaxHeaderSize = 0xFFFF;

// Writes the header section of one file's data array, in form; filename
// decides the status line and the content type, path (the file's qualified
// name) names the file in messages. Returns the header's bytes as the server
// sends them, for its length and checksum row. A header longer than
// kMaxHeaderSize ends the run.
std::string file_write_http_header(output::Sink &data_file, const options::Settings &settings,
                                   const encode::FormTraits &form, const char *filename, std::string_view path,
                                   const StoredFile &file, bool provide_content_len);

} // namespace wendrel::convert

#endif
