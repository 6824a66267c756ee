/*
 * Turns the text of a header rules file into patterns with ready-made header lines, then answers
 * which lines a record name gets. load_header_rules reads the file whole and passes it to
 * parse_header_rules, which cuts it into lines and feeds them in order to a Parser; a fault there
 * ends the run. Later, header_lines_for gathers the lines of the matching rules and marks those
 * rules as matched. warn_unmatched_rules reads these marks, so it must come after the last lookup,
 * or it reports rules that were still to match.
 */
#include "apps/http/wendrel/options/header_rules.h"

#include "apps/http/wendrel/sys/file_status.h"
#include "apps/http/wendrel/sys/open_file.h"

#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/base/text.h"

#include <array>
#include <cstdio>
#include <memory>

namespace wendrel::options {

namespace {

// What wendrel writes itself, compared without case as HTTP does, with the
// option to use instead where there is one.
struct OwnHeader {
  std::string_view name;
  const char *instead;
};
// The last field is appended to the message as it is, so it is "" and not null where no option
// exists.
constexpr std::array<OwnHeader, 7> kOwnHeaders = {{
    {"Content-Length", ""},
    {"Content-Type", " (use -mime:)"},
    {"Content-Encoding", ""},
    {"Connection", ""},
    {"Server", " (use -svr:)"},
    {"Last-Modified", ""},
    {"ETag", ""},
}};

bool same_without_case(std::string_view a, std::string_view b)
{
  // Folds ASCII letters only, so the result does not hang on the locale.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

// RFC 9110's tchar.
bool is_token_char(char c)
{
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    return true;
  }
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// An empty name is no token, so a line such as ": x" is refused.
bool is_token(std::string_view text)
{
  if (text.empty()) {
    return false;
  }
  for (const char c : text) {
    if (!is_token_char(c)) {
      return false;
    }
  }
  return true;
}

// Tab aside, as a header value may hold it.
bool has_control_byte(std::string_view text)
{
  for (const char c : text) {
    // Where plain char is signed, a UTF-8 byte such as 0xC3 would be negative and count as below
    // 0x20; the cast lets it pass.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      return true;
    }
  }
  return false;
}

std::string_view trim_blanks(std::string_view text)
{
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

// Holds the state between lines: a pattern line opens a rule, and the header lines after it join
// the newest rule. It keeps only a reference to the path, which must outlive it.
class Parser {
public:
  explicit Parser(const std::string &path) : path_(path) {}

  void line(std::string_view text, int number)
  {
    // Set before anything can be refused, since both the message and the new rule take their line
    // number from here.
    number_ = number;
    if (text.empty() || text.front() == '#') {
      return;
    }
    // Indentation alone tells the two kinds apart, so this must be looked at before the blanks are
    // trimmed.
    if (text.front() == ' ' || text.front() == '\t') {
      header_line(trim_blanks(text));
    } else {
      pattern(trim_blanks(text));
    }
  }

  HeaderRules take() { return std::move(rules_); }

private:
  [[noreturn]] void refuse(const std::string &why) const
  {
    base::fail(base::strprintf("Refused header rules file \"%s\", line %d: %s\n", path_.c_str(), number_, why.c_str()));
  }

  void pattern(std::string_view text)
  {
    // front() needs a non-empty text: line() passes on only lines whose first character is not a
    // blank, so trimming leaves at least that one.
    if (text.front() != '/') {
      refuse("a path pattern must start with \"/\"");
    }
    if (has_control_byte(text)) {
      refuse("the path pattern holds a control character");
    }
    // The rule starts without header lines; a pattern followed by none stays a rule and can still
    // match.
    rules_.rules.push_back({std::string(text), {}, number_});
  }

  void header_line(std::string_view text)
  {
    // Blanks alone are an empty line; an indented "#" a comment.
    if (text.empty() || text.front() == '#') {
      return;
    }
    // Also guards the back() below, which needs a rule to exist.
    if (rules_.rules.empty()) {
      refuse("a header line comes before any path pattern");
    }
    // The first colon splits the line, so a value may hold more: "X-A: b:c" gives "X-A" and "b:c".
    // The name is not trimmed, so "X-A : b" is refused for its blank.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
      refuse("a header line must read \"Name: value\"");
    }
    const std::string name(text.substr(0, colon));
    const std::string_view value = trim_blanks(text.substr(colon + 1));
    if (!is_token(name)) {
      refuse("\"" + name + "\" is not a header name (an HTTP token)");
    }
    for (const OwnHeader &own : kOwnHeaders) {
      if (same_without_case(name, own.name)) {
        refuse(std::string(own.name) + " is written by wendrel itself" + own.instead);
      }
    }
    // Beside the Content-Length that wendrel writes, a client would read the
    // body as chunks it is not made of.
    if (same_without_case(name, "Transfer-Encoding")) {
      refuse("Transfer-Encoding would break the response's framing (the body is sent whole)");
    }
    if (has_control_byte(value)) {
      refuse("the value of " + name + " holds a control character");
    }
    // The value holds no CR or LF by now, so each entry is exactly one header line. An empty value
    // is kept, as "X-A: " and CR LF.
    rules_.rules.back().lines.push_back(name + ": " + std::string(value) + "\r\n");
  }

  const std::string &path_;
  int number_ = 0;
  HeaderRules rules_;
};

struct FileCloser {
  void operator()(std::FILE *f) const { std::fclose(f); }
};

} // namespace

HeaderRules parse_header_rules(std::string_view text, const std::string &path)
{
  Parser parser(path);
  // Editors on Windows save one; taken for a byte of the first pattern, it
  // refused the file as not starting with "/".
  if (text.starts_with("\xEF\xBB\xBF")) {
    text.remove_prefix(3);
  }
  int number = 1;
  while (!text.empty()) {
    // Without a final newline, end is npos and the last line is the whole rest. The removal below
    // must treat that case apart: npos + 1 wraps to 0, nothing would be removed and the loop would
    // not end.
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    parser.line(line, number++);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return parser.take();
}

HeaderRules load_header_rules(const std::string &path)
{
  // Non-blocking, so that a FIFO without a writer fails instead of waiting.
  const std::unique_ptr<std::FILE, FileCloser> f(sys::open_stream_nonblocking(path.c_str()));
  // The status is taken from the open stream, not the path, so it describes the very file that is
  // read next.
  const std::optional<sys::FileStatus> st = f ? sys::stream_status(f.get()) : std::nullopt;
  if (!st || st->kind != sys::FileKind::regular) {
    base::fail_file("read", path);
  }
  std::string text;
  char buf[4096];
  std::size_t got = 0;
  while ((got = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
    text.append(buf, got);
  }
  // fread returns 0 at the end and on an error alike; without this check a half-read file would be
  // parsed as a whole one.
  if (std::ferror(f.get())) {
    base::fail_file("read", path);
  }
  return parse_header_rules(text, path);
}

bool header_pattern_matches(std::string_view pattern, std::string_view name)
{
  // Greedy with one way back, to the last star: linear enough for names.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_n = n;
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  // The name is used up, so only stars, which may stand for nothing, can be left over.
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

// Rules add up and do not replace each other: a header set by two matching rules appears twice,
// the earlier rule's first. No match gives an empty string.
std::string header_lines_for(const HeaderRules &rules, std::string_view name)
{
  std::string lines;
  for (const HeaderRule &rule : rules.rules) {
    if (header_pattern_matches(rule.pattern, name)) {
      rule.matched = true;
      for (const std::string &line : rule.lines) {
        lines += line;
      }
    }
  }
  return lines;
}

void warn_unmatched_rules(const HeaderRules &rules, const std::string &path)
{
  for (const HeaderRule &rule : rules.rules) {
    if (!rule.matched) {
      // The likeliest such rule is a static host's "/" for the home page.
      std::printf("WARNING: header rule \"%s\" (line %d of \"%s\") matches no file%s\n", rule.pattern.c_str(),
                  rule.line, path.c_str(),
                  rule.pattern.ends_with('/') ? " (records are named by their files, as /index.html, never by a folder)"
                                              : "");
    }
  }
}

} // namespace wendrel::options
