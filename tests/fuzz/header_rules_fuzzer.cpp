// Loads arbitrary bytes as a "-headers:" rules file and checks the rules
// against a plain reading of the same bytes; then matches the first line's
// bytes, as a name, against every pattern, the tool's matcher against a
// plain recursive one.
#include "fuzz_support.h"

#include "apps/http/wendrel/options/header_rules.h"

#include "apps/http/wendrel/base/fatal.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace wendrel::base;
using namespace wendrel::options;

namespace {

// Feeds each input to load_header_rules through a temporary file and holds the outcome to a
// second, simpler reading of the same bytes. model() splits, trims and judges the lines and
// returns either the rules or none; the loader has to throw Fatal exactly when it returns none.
// When both accept, patterns and stored lines are compared pair by pair. Each accepted pattern is
// then tried on one name by header_pattern_matches and by the recursive model_match, whose verdict
// counts only while its step budget lasts.
bool blank(char c)
{
  return c == ' ' || c == '\t';
}

std::string trimmed(const std::string &s)
{
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && blank(s[b])) {
    ++b;
  }
  while (e > b && blank(s[e - 1])) {
    --e;
  }
  return s.substr(b, e - b);
}

std::string lower(std::string s)
{
  for (char &c : s) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
  }
  return s;
}

bool control(unsigned char c)
{
  // The parameter is unsigned so that bytes from 0x80 up, as in UTF-8 text, count as plain; a
  // signed char would make them negative and so less than 0x20.
  return (c < 0x20 && c != '\t') || c == 0x7F;
}

// The rules as a reader of the format sees them, or none when refused.
std::optional<std::vector<HeaderRule>> model(const std::string &bytes)
{
  std::vector<HeaderRule> rules;
  std::vector<std::string> lines(1);
  const std::size_t bom = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  for (const char c : std::string_view(bytes).substr(bom)) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  for (std::string line : lines) {
    // Only one CR goes, the one of a CR LF ending. A further CR is not blank, so it stays and gets
    // a pattern or header line refused.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    const std::string t = trimmed(line);
    if (line.empty() || line[0] == '#' || t.empty() || (blank(line[0]) && t[0] == '#')) {
      continue;
    }
    if (!blank(line[0])) {
      if (t[0] != '/') {
        return std::nullopt;
      }
      for (const char c : t) {
        if (control(static_cast<unsigned char>(c))) {
          return std::nullopt;
        }
      }
      rules.push_back({t, {}});
      continue;
    }
    const std::size_t colon = t.find(':');
    if (rules.empty() || colon == std::string::npos || colon == 0) {
      return std::nullopt;
    }
    const std::string name = t.substr(0, colon);
    const std::string value = trimmed(t.substr(colon + 1));
    for (const char c : name) {
      const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      if (!alnum && std::string("!#$%&'*+-.^_`|~").find(c) == std::string::npos) {
        return std::nullopt;
      }
    }
    for (const char *own : {"content-length", "content-type", "content-encoding", "connection", "server",
                            "last-modified", "etag", "transfer-encoding"}) {
      if (lower(name) == own) {
        return std::nullopt;
      }
    }
    for (const char c : value) {
      if (control(static_cast<unsigned char>(c))) {
        return std::nullopt;
      }
    }
    // An empty value is kept, so "X-A:" becomes "X-A: " and CR LF.
    rules.back().lines.push_back(name + ": " + value + "\r\n");
  }
  return rules;
}

bool model_match(const std::string &p, std::size_t pi, const std::string &n, std::size_t ni, int &budget)
{
  // The budget is shared by the whole recursion and caps the work that several stars can cause.
  // Once it is negative, false means undecided, not a mismatch.
  if (--budget < 0) {
    return false;
  }
  if (pi == p.size()) {
    return ni == n.size();
  }
  if (p[pi] == '*') {
    // k starts at ni for an empty run and includes n.size(), so a star can also take the whole
    // rest of the name.
    for (std::size_t k = ni; k <= n.size(); ++k) {
      if (model_match(p, pi + 1, n, k, budget)) {
        return true;
      }
    }
    return false;
  }
  return ni < n.size() && p[pi] == n[ni] && model_match(p, pi + 1, n, ni + 1, budget);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz_quiet_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  static const FuzzTempFile rulesfile("header_rules");
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  rulesfile.write(bytes);

  const std::optional<std::vector<HeaderRule>> want = model(bytes);
  HeaderRules got;
  try {
    got = load_header_rules(rulesfile.path());
  } catch (const Fatal &f) {
    FUZZ_CHECK(!want);
    // The message names the file and a line of it.
    FUZZ_CHECK(std::string(f.what()).find("\"" + rulesfile.path() + "\", line ") != std::string::npos);
    return 0;
  }
  FUZZ_CHECK(want);
  FUZZ_CHECK(got.rules.size() == want->size());
  for (std::size_t i = 0; i < got.rules.size(); ++i) {
    FUZZ_CHECK(got.rules[i].pattern == (*want)[i].pattern);
    FUZZ_CHECK(got.rules[i].lines == (*want)[i].lines);
  }

  // Without a newline find gives npos, and min then leaves the limit of 64 bytes.
  const std::string name = bytes.substr(0, std::min(bytes.find('\n'), std::size_t{64}));
  for (const HeaderRule &rule : got.rules) {
    int budget = 1 << 16;
    const bool expected = model_match(rule.pattern, 0, name, 0, budget);
    if (budget >= 0) {
      FUZZ_CHECK(header_pattern_matches(rule.pattern, name) == expected);
    }
    // Whatever matches, every line added ends a header line and nothing more.
    for (const std::string &line : rule.lines) {
      // The first CR or LF found must be the closing pair itself, so a stored line cannot hold a
      // second one.
      FUZZ_CHECK(line.ends_with("\r\n") && line.find_first_of("\r\n") == line.size() - 2);
    }
  }
  return 0;
}
