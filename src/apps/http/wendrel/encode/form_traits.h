#ifndef WENDREL_FORM_TRAITS_H
#define WENDREL_FORM_TRAITS_H

#include "apps/http/wendrel/output/sink.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace wendrel::encode {

// All that differs between the output forms; form_traits() in
// output_form.h chooses them. counter is the run's line counter, which
// each call advances by one per byte.
struct FormTraits {
  // Most text that len bytes can take, whatever the counter.
  std::size_t (*max_text)(std::size_t len);
  // Formats len bytes at out (room for max_text(len) needed); returns the
  // end of the text.
  char *(*format)(char *out, const unsigned char *bytes, std::size_t len, int *counter);
  // Writes len bytes as one stretch of a run; returns len.
  int (*put_stretch)(output::Sink &file, const char *bytes, int len, int *counter);
  // Writes the name section; returns the name offset N.
  int (*write_name_section)(output::Sink &data_file, const std::string &qualifiedName);
  // What the array holds past its name section, header and bytes: a
  // string literal's terminating zero.
  int array_end;
  // Ends the served length in the file record.
  std::string_view record_length_end;
  // Text right after the preamble and at the end of the data arrays.
  std::string_view data_head;
  std::string_view data_tail;
};

} // namespace wendrel::encode

#endif
