#ifndef WENDREL_TEXT_H
#define WENDREL_TEXT_H

#include "apps/http/wendrel/base/compiler.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendrel::base {

// printf into a std::string, for messages and short generated lines.
std::string strprintf(const char *fmt, ...) WENDREL_PRINTF_FORMAT(1, 2);

// Text shown inside a generated /* ... */ comment, so that no outside text
// can end the comment (or open a nested one) and turn the rest into code:
// first a backslash goes between every adjacent "/" and "*"; then an "_"
// goes right after every backslash and every "??/" that blanks (space, tab,
// vertical tab, form feed) and a CR or LF follow, so no line splice can
// bring a "*" and a "/" together.
std::string comment_safe(std::string_view text);

// The entries of an option's comma-separated list: every piece between
// commas, so a stray comma gives an empty entry and "" gives one.
std::vector<std::string_view> comma_entries(std::string_view list);

// The count that text is, in decimal digits alone (no sign, no blank), or
// none when it is not one or does not fit a long long.
std::optional<long long> decimal_count(std::string_view text);

} // namespace wendrel::base

#endif
