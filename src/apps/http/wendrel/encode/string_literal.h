#ifndef WENDREL_STRING_LITERAL_H
#define WENDREL_STRING_LITERAL_H

#include "apps/http/wendrel/output/sink.h"

#include "apps/http/wendrel/base/compiler.h"

#include <cstddef>
#include <string>

namespace wendrel::encode {

// The string form of a run: its bytes as adjacent string literals, one per
// line of at most kLiteralLine bytes, the line ending after every byte that
// brings the run's counter to a multiple of kLiteralLine. Printable ASCII
// stands as itself except '\\', '"' and '?' (no trigraph can form); every
// other byte is a three-digit octal escape, which cannot take in the
// character after it. Each stretch closes its last literal, so any text may
// follow it.

inline constexpr int kLiteralLine = 16;

// Most text that len bytes can take, whatever the counter: four characters a
// byte, and quotes and a line end for each line touched.
constexpr std::size_t string_literal_max_text(std::size_t len)
{
  return len * 4 + (len / kLiteralLine + 2) * 4;
}

// Formats len bytes at out (room for string_literal_max_text(len) needed),
// advancing *counter; returns the end of the text.
char *format_string_literal(char *out, const unsigned char *bytes, std::size_t len, int *counter);

// Formats lines * kLiteralLine bytes as whole lines from a line start;
// returns the end of the text. The ways format_string_literal picks from,
// for tests that compare them (cpu_has_ssse3 tells whether the second can run).
char *escape_lines_portable(char *out, const unsigned char *bytes, std::size_t lines);
#if defined(WENDREL_X86_64)
char *escape_lines_ssse3(char *out, const unsigned char *bytes, std::size_t lines);
#endif

// Writes len bytes as one stretch of a run; returns len.
int file_put_string(output::Sink &file, const char *bytes, int len, int *counter);

// The name section in this form: the name, its zero and the zero fill to a
// multiple of 4 in one literal, then "\r\n"; returns the name offset N.
int write_string_name_section(output::Sink &data_file, const std::string &qualifiedName);

} // namespace wendrel::encode

#endif
