#ifndef WENDREL_BYTE_LIST_H
#define WENDREL_BYTE_LIST_H

#include "output_form.h"
#include "sink.h"

#include <cstddef>

// The byte list: "0x%02x," per byte, and "\r\n" after every byte that brings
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
int file_put_ascii(Sink &file, const char *ascii_string, int len, int *i);

// Writes a file's bytes as one run, counted from its first byte, through the
// large raw-data buffer, in the given form; the bytes arrive in pieces of
// any size, in order. One writer at a time: the buffer is process-wide.
class RawDataWriter {
public:
  explicit RawDataWriter(Sink &data_file, OutputForm form = OutputForm::Bytes) : data_file_(data_file), form_(form) {}
  void add(const unsigned char *file_data, std::size_t len);
  // Hands the waiting text to the data stream.
  void finish();

private:
  Sink &data_file_;
  OutputForm form_;
  std::size_t off_ = 0;
  int counter_ = 0;
};

#endif
