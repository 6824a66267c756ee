#include "byte_list.h"

#include "fatal.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::size_t kEntry = 5; // "0x", two digits, ","

constexpr std::array<char, 256 * kEntry> make_entries()
{
  constexpr const char *digits = "0123456789abcdef";
  std::array<char, 256 * kEntry> table{};
  for (std::size_t b = 0; b < 256; ++b) {
    table[b * kEntry + 0] = '0';
    table[b * kEntry + 1] = 'x';
    table[b * kEntry + 2] = digits[b >> 4];
    table[b * kEntry + 3] = digits[b & 15];
    table[b * kEntry + 4] = ',';
  }
  return table;
}

constexpr std::array<char, 256 * kEntry> kEntries = make_entries();

// The raw-data buffer: the text of one file's bytes collects here and goes
// to the data stream in large blocks.
constexpr std::size_t kFileBufferSize = 5439488;
char file_buffer_c[kFileBufferSize];

// Bytes formatted per step, so that a step's text always fits the buffer.
constexpr std::size_t kRawStep = 64 * 1024;

} // namespace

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
  while (end - bytes >= 16) {
    for (int k = 0; k < 16; ++k) {
      std::memcpy(out, &kEntries[bytes[k] * kEntry], kEntry);
      out += kEntry;
    }
    *out++ = '\r';
    *out++ = '\n';
    bytes += 16;
    i += 16;
  }
  // A last, partial line: no line end is due inside it.
  for (; bytes != end; ++bytes, ++i) {
    std::memcpy(out, &kEntries[*bytes * kEntry], kEntry);
    out += kEntry;
  }
  *counter = i;
  return out;
}

int file_put_ascii(Sink &file, const char *ascii_string, int len, int *i)
{
  constexpr std::size_t kStep = 256;
  char text[byte_list_max_text(kStep)];
  const auto *bytes = reinterpret_cast<const unsigned char *>(ascii_string);
  for (std::size_t done = 0; done < static_cast<std::size_t>(len > 0 ? len : 0);) {
    const std::size_t n = std::min(kStep, static_cast<std::size_t>(len) - done);
    const char *stop = format_byte_list(text, bytes + done, n, i);
    file.write(std::string_view(text, static_cast<std::size_t>(stop - text)));
    done += n;
  }
  return len;
}

void process_file_data(Sink &data_file, const unsigned char *file_data, std::size_t file_size)
{
  std::size_t off = 0;
  int counter = 0;
  auto flush = [&] {
    if (!data_file.try_write(file_buffer_c, off)) {
      fail_assertion("written == off", __LINE__, __FILE__);
    }
    off = 0;
  };
  for (std::size_t done = 0; done < file_size;) {
    const std::size_t n = std::min(kRawStep, file_size - done);
    if (off + byte_list_max_text(n) > kFileBufferSize) {
      flush();
    }
    off = static_cast<std::size_t>(format_byte_list(file_buffer_c + off, file_data + done, n, &counter) -
                                   file_buffer_c);
    done += n;
  }
  flush();
}
