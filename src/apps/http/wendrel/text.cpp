/*
 * Formats messages through a stack buffer, going to the heap only for long ones, and breaks up
 * comment delimiters in text.
 */
#include "text.h"

#include <cstdarg>
#include <cstdio>

std::string strprintf(const char *fmt, ...)
{
  char small[512];
  va_list args;
  va_start(args, fmt);
  const int needed = std::vsnprintf(small, sizeof small, fmt, args);
  va_end(args);
  if (needed < 0) {
    return {};
  }
  if (static_cast<std::size_t>(needed) < sizeof small) {
    return std::string(small, static_cast<std::size_t>(needed));
  }
  std::string out(static_cast<std::size_t>(needed) + 1, '\0');
  // The first pass used up args, so the list is started again.
  va_start(args, fmt);
  std::vsnprintf(out.data(), out.size(), fmt, args);
  va_end(args);
  out.pop_back();
  return out;
}

std::string comment_safe(std::string_view text)
{
  if (text.find('*') == std::string_view::npos) {
    return std::string(text);
  }
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Pairs are tested in the input, so overlapping ones count: slash, star, slash gets two
    // backslashes.
    if (i > 0 && ((text[i - 1] == '/' && text[i] == '*') || (text[i - 1] == '*' && text[i] == '/'))) {
      out += '\\';
    }
    out += text[i];
  }
  return out;
}
