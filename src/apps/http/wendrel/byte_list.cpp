#include "byte_list.h"

#include "byte_lines.h"
#include "fatal.h"
#include "stretch.h"
#include "string_literal.h"

#include <algorithm>
#include <cstring>

namespace {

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

int file_put_ascii(Sink &file, const char *ascii_string, int len, int *i)
{
  return put_in_steps<byte_list_max_text, format_byte_list>(file, ascii_string, len, i);
}

void RawDataWriter::add(const unsigned char *file_data, std::size_t len)
{
  for (std::size_t done = 0; done < len;) {
    const std::size_t n = std::min(kRawStep, len - done);
    const bool literal = form_ == OutputForm::String;
    if (off_ + (literal ? string_literal_max_text(n) : byte_list_max_text(n)) > kFileBufferSize) {
      finish();
    }
    char *at = file_buffer_c + off_;
    char *end = literal ? format_string_literal(at, file_data + done, n, &counter_)
                        : format_byte_list(at, file_data + done, n, &counter_);
    off_ = static_cast<std::size_t>(end - file_buffer_c);
    done += n;
  }
}

void RawDataWriter::finish()
{
  if (!data_file_.try_write(file_buffer_c, off_)) {
    fail_assertion("written == off", __LINE__, __FILE__);
  }
  off_ = 0;
}
