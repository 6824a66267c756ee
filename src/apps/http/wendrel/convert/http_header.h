#ifndef WENDREL_HTTP_HEADER_H
#define WENDREL_HTTP_HEADER_H

#include "options/settings.h"
#include "output/sink.h"

#include <string>
#include <string_view>

// The status line row of g_psHTTPHeaderStrings for a file name.
const char *status_line_for(const Settings &settings, std::string_view filename);

// The content type text for a file name, from the "-mime:" entries or else
// the table, after its message when the extension is empty or known to neither.
const char *content_type_for(const Settings &settings, std::string_view filename);

// The part that a compressed file's header carries before its content type.
inline constexpr const char *kContentEncodingDeflate = "Content-Encoding: deflate\r\n";

// Writes the header section of one file's data array; file_size is the
// number of bytes stored, compressed ones when deflated is set. Returns the
// header's bytes as the server sends them, for its length and checksum row.
std::string file_write_http_header(Sink &data_file, const Settings &settings, const char *filename, int file_size,
                                   bool provide_content_len, bool deflated);

#endif
