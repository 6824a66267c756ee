#include "apps/http/wendrel/base/text.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>

namespace wendrel::base {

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

// A backslash (or "??/", its trigraph) at i that would splice lines: the
// compiler joins lines before it looks for the end of a comment, so a splice
// could bring "*" and "/" together.
bool splices_at(std::string_view text, std::size_t i)
{
  const bool backslash = text[i] == '\\' || (text[i] == '/' && i >= 2 && text.substr(i - 2, 3) == "?\?/");
  return backslash && splice_follows(text, i + 1);
}

bool is_comment_mark_pair(char a, char b)
{
  return (a == '/' && b == '*') || (a == '*' && b == '/');
}

} // namespace

std::string comment_safe(std::string_view text)
{
  // Hot: every name and header comment passes here, and most hold none of these.
  std::size_t first = 0;
  while (first < text.size() && text[first] != '*' && text[first] != '\\' && text[first] != '?') {
    ++first;
  }
  if (first == text.size()) {
    return std::string(text);
  }
  // Both rules in one pass: the backslashes of the first stand before a "*"
  // or "/", never before blanks or a line end, and never inside a "??/", so
  // the second sees the same as it would in the text the first made.
  std::string out(text.substr(0, first));
  out.reserve(text.size() + 8);
  for (std::size_t i = first; i < text.size(); ++i) {
    if (i > 0 && is_comment_mark_pair(text[i - 1], text[i])) {
      out += '\\';
    }
    out += text[i];
    if (splices_at(text, i)) {
      out += '_';
    }
  }
  return out;
}

std::vector<std::string_view> comma_entries(std::string_view list)
{
  std::vector<std::string_view> entries;
  for (;;) {
    const std::size_t comma = list.find(',');
    entries.push_back(list.substr(0, comma));
    if (comma == std::string_view::npos) {
      return entries;
    }
    list.remove_prefix(comma + 1);
  }
}

std::optional<long long> decimal_count(std::string_view text)
{
  long long n = 0;
  const char *end = text.data() + text.size();
  const auto [stop, err] = std::from_chars(text.data(), end, n);
  // from_chars takes a "-".
  if (text.empty() || text.front() == '-' || err != std::errc() || stop != end) {
    return std::nullopt;
  }
  return n;
}

} // namespace wendrel::base
