#ifndef WENDREL_CONSOLE_H
#define WENDREL_CONSOLE_H

#include "apps/http/wendrel/base/compiler.h"

#include <string_view>

namespace wendrel::base {

// Every message of a run goes to standard output, except the notes on the
// command line's unknown options (note_to_stderr). Progress and information
// go through info(), which quiet mode silences; warnings and failures are
// printed directly, so that they are never lost. The line ends are part of
// each text and not uniform: most lines end in CR LF, some texts passed to
// info_line end in "\r\n\r" before its LF, a few lines end in a bare LF.
// Tests compare them byte for byte: keep every CR where it stands.

void set_quiet(bool quiet);
bool is_quiet();

// printf to standard output, unless the run is quiet.
void info(const char *fmt, ...) WENDREL_PRINTF_FORMAT(1, 2);

// puts to standard output (the text and a line feed), unless the run is quiet.
void info_line(const char *text);

// printf to standard error, also under -q. Standard output is flushed first,
// so that the lines keep their order where both reach one terminal or file.
void note_to_stderr(const char *fmt, ...) WENDREL_PRINTF_FORMAT(1, 2);

// A warning about one file, printed directly like every warning. Under -q no
// "processing" line names the file first, so the warning opens with its path.
void warn_about_file(std::string_view path, const char *fmt, ...) WENDREL_PRINTF_FORMAT(2, 3);

} // namespace wendrel::base

#endif
