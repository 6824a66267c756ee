/*
 * Writes one file's checksum rows as a C array of {offset, sum, length}, inside a preprocessor
 * condition, and returns the row count.
 */
#include "checksum_table.h"

#include "core/inet_chksum.h"

#include <algorithm>
#include <string>

namespace {
constexpr std::size_t chunk_size = 1024;
}

int write_checksums(Sink &struct_file, std::string_view varname, u16_t hdr_len, u16_t hdr_chksum,
                    const unsigned char *file_data, std::size_t file_size)
{
  // The "%s" below needs a terminating zero, which a string_view does not promise.
  const std::string name(varname);
  struct_file.write("#if HTTPD_PRECALCULATED_CHECKSUM\r\n");
  struct_file.writef("const struct fsdata_chksum chksums_%s[] = {\r\n", name.c_str());
  int count = 0;
  if (hdr_len != 0) {
    struct_file.writef("{%d, 0x%04x, %d},\r\n", 0, hdr_chksum, hdr_len);
    count = 1;
  }
  // Offsets count from the start of the header: with hdr_len 100 and 2500 file bytes, the rows
  // start at 0, 100, 1124 and 2148, the last 452 long.
  std::size_t offset = hdr_len;
  for (std::size_t pos = 0; pos < file_size; pos += chunk_size) {
    const std::size_t len = std::min(chunk_size, file_size - pos);
    // The printed sum is inet_chksum complemented back: the plain sum.
    const u16_t sum = static_cast<u16_t>(~inet_chksum(file_data + pos, static_cast<u16_t>(len)));
    struct_file.writef("{%lu, 0x%04x, %lu},\r\n", static_cast<unsigned long>(offset), sum,
                       static_cast<unsigned long>(len));
    offset += len;
    ++count;
  }
  struct_file.write("};\r\n");
  struct_file.write("#endif /* HTTPD_PRECALCULATED_CHECKSUM */\r\n");
  return count;
}
