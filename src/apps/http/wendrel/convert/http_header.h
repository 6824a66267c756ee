#ifndef WENDREL_HTTP_HEADER_H
#define WENDREL_HTTP_HEADER_H

#include "options/settings.h"
#include "output/sink.h"
#include "sys/file_status.h"

#include <string>
#include <string_view>

// The status line row of g_psHTTPHeaderStrings for a file name.
const char *status_line_for(const Settings &settings, std::string_view filename);

// The content type text for a file name, from the "-mime:" entries or else
// the table, after its message when the extension is empty or known to neither
// (under -q the message names the file by path, its qualified name).
const char *content_type_for(const Settings &settings, std::string_view filename, std::string_view path);

// The part that a compressed file's header carries before its content type.
inline constexpr const char *kContentEncodingDeflate = "Content-Encoding: deflate\r\n";

// What a header tells of the file it comes with.
struct StoredFile {
  // The bytes stored: the compressed ones when deflated.
  int size = 0;
  bool deflated = false;
  // As the open file tells it, not looked up again by name.
  FileTime modified;
};

// Writes the header section of one file's data array (path: the file's
// qualified name). Returns the header's bytes as the server sends them, for
// its length and checksum row.
std::string file_write_http_header(Sink &data_file, const Settings &settings, const char *filename,
                                   std::string_view path, const StoredFile &file, bool provide_content_len);

#endif
