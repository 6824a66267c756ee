#include "base/text.h"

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
  va_start(args, fmt);
  std::vsnprintf(out.data(), out.size(), fmt, args);
  va_end(args);
  out.pop_back();
  return out;
}

namespace {

bool is_splice_blank(char c)
{
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// True when text from pos on is blanks and then a line end, which makes a
// backslash just before pos a line splice (gcc allows the blanks).
bool splice_follows(std::string_view text, std::size_t pos)
{
  while (pos < text.size() && is_splice_blank(text[pos])) {
    ++pos;
  }
  return pos < text.size() && (text[pos] == '\r' || text[pos] == '\n');
}

// A backslash between every adjacent "/" and "*".
std::string separate_comment_marks(std::string_view text)
{
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0 && ((text[i - 1] == '/' && text[i] == '*') || (text[i - 1] == '*' && text[i] == '/'))) {
      out += '\\';
    }
    out += text[i];
  }
  return out;
}

// An "_" right after every backslash (and every "??/", the trigraph of one)
// that would splice lines: the compiler joins lines before it looks for the
// end of a comment, so a splice could bring "*" and "/" together.
std::string break_line_splices(const std::string &text)
{
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    const bool backslash = text[i] == '\\' || (text[i] == '/' && i >= 2 && text.compare(i - 2, 3, "?\?/") == 0);
    if (backslash && splice_follows(text, i + 1)) {
      out += '_';
    }
  }
  return out;
}

} // namespace

std::string comment_safe(std::string_view text)
{
  if (text.find_first_of("*\\?") == std::string_view::npos) {
    return std::string(text); // nothing to change: most names
  }
  // Rule order matters: the backslashes of the first rule never stand before a line end.
  return break_line_splices(separate_comment_marks(text));
}
