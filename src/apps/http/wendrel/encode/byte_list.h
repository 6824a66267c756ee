#ifndef WENDREL_BYTE_LIST_H
#define WENDREL_BYTE_LIST_H

#include "apps/http/wendrel/encode/form_traits.h"

#include "apps/http/wendrel/output/sink.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace wendrel::encode {

// The byte-list writer: "0x%02x," per byte, and "\r\n" after every byte that brings
// the run's line counter to a multiple of 16.

// Most text that len bytes can take, whatever the counter.
constexpr std::size_t byte_list_max_text(std::size_t len)
{
  return len * 5 + (len / 16 + 1) * 2;
}

// Formats len bytes at out (room for byte_list_max_text(len) needed),
// advancing *counter; returns the end of the text.
char *format_byte_list(char *out, const unsigned char *bytes, std::size_t len, int *counter);

// Writes len bytes as one stretch of a run; returns len.
int file_put_ascii(output::Sink &file, const char *ascii_string, int len, int *i);

// Writes the text file_put_ascii would into buf (size bytes, no terminator
// added) and returns its length. A length over size means the buffer is too
// small: then nothing is written and *i is left as it was.
std::size_t mem_put_ascii(char *buf, std::size_t size, const char *ascii_string, int len, int *i);

// The name section in this form: the name and its zero as one run, then
// "0x00," to a multiple of 4 and "\r\n"; returns the name offset N.
int write_byte_list_name_section(output::Sink &data_file, const std::string &qualifiedName);

// The raw-data buffer file_buffer_c: the text of one file's bytes collects
// here and goes to the data stream in large blocks. The run owns one and
// lends it to one writer at a time.
class RawDataBuffer {
public:
  // The buffer's fixed size: the text of about a million file bytes (5.125
  // characters each). It decides the memory taken and where the raw data
  // is cut into writes, never the text.
  static constexpr std::size_t kSize = 5439488;
  RawDataBuffer() : text_(new char[kSize]) {}
  char *data() { return text_.get(); }

private:
  std::unique_ptr<char[]> text_;
};

// Writes a file's bytes as one run, counted from its first byte, through
// the raw-data buffer, in the form whose traits it is given; the bytes
// arrive in pieces of any size, in order.
class RawDataWriter {
public:
  // Bytes formatted per step. Before each step the buffer goes to the data
  // stream when the step's most text might not fit what is left.
  static constexpr std::size_t kStep = 64 * 1024;
  RawDataWriter(output::Sink &data_file, RawDataBuffer &file_buffer_c, const FormTraits &form)
      : data_file_(data_file), buffer_(file_buffer_c), form_(form)
  {
  }
  void add(std::span<const unsigned char> file_data);
  // Hands the waiting text to the data stream.
  void finish();

private:
  output::Sink &data_file_;
  RawDataBuffer &buffer_;
  const FormTraits &form_;
  std::size_t off_ = 0;
  int counter_ = 0;
};

} // namespace wendrel::encode

#endif
