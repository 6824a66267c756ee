#ifndef WENDREL_TEXT_H
#define WENDREL_TEXT_H

#include <string>
#include <string_view>

// printf into a std::string, for messages and short generated lines.
std::string strprintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Text shown inside a generated /* ... */ comment: a backslash goes between
// every adjacent "/" and "*", so that no outside text can end the comment
// (or open a nested one) and turn the rest into code.
std::string comment_safe(std::string_view text);

#endif
