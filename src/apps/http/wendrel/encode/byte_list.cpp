#include "apps/http/wendrel/encode/byte_list.h"

#include "apps/http/wendrel/encode/hex_line_formatter.h"
#include "apps/http/wendrel/encode/stretch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace wendrel::encode {

char *format_byte_list(char *out, const unsigned char *bytes, std::size_t len, int *counter)
{
  const unsigned char *end = bytes + len;
  int i = *counter;
  // Bytes up to the next line start, one at a time.
  while (bytes != end && i % 16 != 0) {
    std::memcpy(out, &kEntries[*bytes++ * kEntry], kEntry);
    out += kEntry;
    if (++i % 16 == 0) {
      *out++ = '\r';
      *out++ = '\n';
    }
  }
  // Hot loop: whole lines of 16 entries.
  const std::size_t lines = static_cast<std::size_t>(end - bytes) / 16;
  out = format_lines(out, bytes, lines);
  bytes += lines * 16;
  i += static_cast<int>(lines * 16);
  // A last, partial line: no line end is due inside it.
  for (; bytes != end; ++bytes, ++i) {
    std::memcpy(out, &kEntries[*bytes * kEntry], kEntry);
    out += kEntry;
  }
  *counter = i;
  return out;
}

int file_put_ascii(output::Sink &file, const char *ascii_string, int len, int *i)
{
  return put_in_steps<byte_list_max_text, format_byte_list>(file, ascii_string, len, i);
}

std::size_t mem_put_ascii(char *buf, std::size_t size, const char *ascii_string, int len, int *i)
{
  if (len <= 0) {
    return 0;
  }
  // Five characters a byte, and a line end for each count in (i, i + len]
  // that is a multiple of 16 (>> floors, negative counts included).
  const long long from = *i;
  const long long to = from + len;
  const auto text_len = static_cast<std::uint64_t>(len) * 5 + static_cast<std::uint64_t>((to >> 4) - (from >> 4)) * 2;
  if (text_len > size) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(text_len, std::numeric_limits<std::size_t>::max()));
  }
  // The formatter writes exactly the text, so the exact length is room enough.
  format_byte_list(buf, reinterpret_cast<const unsigned char *>(ascii_string), static_cast<std::size_t>(len), i);
  return static_cast<std::size_t>(text_len);
}

void RawDataWriter::add(std::span<const unsigned char> file_data)
{
  char *const text = buffer_.data();
  for (std::size_t done = 0; done < file_data.size();) {
    const std::size_t n = std::min(kStep, file_data.size() - done);
    if (off_ + form_.max_text(n) > RawDataBuffer::kSize) {
      finish();
    }
    char *end = form_.format(text + off_, file_data.data() + done, n, &counter_);
    off_ = static_cast<std::size_t>(end - text);
    done += n;
  }
}

// A short write is a failed data stream (a full disk, a file size limit),
// told as every other failed write is.
void RawDataWriter::finish()
{
  data_file_.write(std::string_view(buffer_.data(), off_));
  off_ = 0;
}

int write_byte_list_name_section(output::Sink &data_file, const std::string &qualifiedName)
{
  int i = 0;
  file_put_ascii(data_file, qualifiedName.c_str(), static_cast<int>(qualifiedName.size()) + 1, &i);
  // The fill stays on the name's last line: it never ends on a new line.
  while (i % 4 != 0) {
    data_file.write("0x00,");
    ++i;
  }
  data_file.write("\r\n");
  return i;
}

} // namespace wendrel::encode
