#include "apps/http/wendrel/rules/path_rules.h"

#include "apps/http/wendrel/rules/file_plan.h"

#include "apps/http/wendrel/base/walk_path.h"

#include <algorithm>
#include <vector>

namespace wendrel::rules {

namespace {

bool continues(char byte)
{
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The bytes of the character "?" takes at text[t]: a byte that does not
// continue a UTF-8 sequence and the bytes that continue it; none at such a
// byte. _wendrel_pattern_regex in cmake/wendrelFsdata.cmake takes the same.
std::size_t character_at(std::string_view text, std::size_t t)
{
  if (continues(text[t])) {
    return 0;
  }
  std::size_t end = t + 1;
  while (end < text.size() && continues(text[end])) {
    ++end;
  }
  return end - t;
}

// "*" and "?" within one part; the classic match with one point to go back to.
bool part_matches(std::string_view glob, std::string_view text)
{
  std::size_t g = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;
  std::size_t star_text = 0;
  while (t < text.size()) {
    const std::size_t character = g < glob.size() && glob[g] == '?' ? character_at(text, t) : 0;
    if (character != 0) {
      ++g;
      t += character;
    } else if (g < glob.size() && glob[g] != '?' && glob[g] != '*' && glob[g] == text[t]) {
      ++g;
      ++t;
    } else if (g < glob.size() && glob[g] == '*') {
      star = g++;
      star_text = t;
    } else if (star != std::string_view::npos) {
      g = star + 1;
      t = ++star_text;
    } else {
      return false;
    }
  }
  while (g < glob.size() && glob[g] == '*') {
    ++g;
  }
  return g == glob.size();
}

std::vector<std::string_view> parts_of(std::string_view path)
{
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return parts;
}

// Whole parts against whole parts, "**" taking any number of them: a table
// of which tails match, so that many "**" cost no more than one.
bool parts_match(const std::vector<std::string_view> &glob, const std::vector<std::string_view> &text)
{
  const std::size_t columns = text.size() + 1;
  // matched[g * columns + t]: glob from part g matches text from part t.
  std::vector<char> matched((glob.size() + 1) * columns, 0);
  matched[glob.size() * columns + text.size()] = 1;
  for (std::size_t g = glob.size(); g-- > 0;) {
    for (std::size_t t = columns; t-- > 0;) {
      const bool rest = t < text.size() && matched[(g + 1) * columns + t + 1] != 0;
      bool hit = false;
      if (glob[g] == "**") {
        hit = matched[(g + 1) * columns + t] != 0 || (t < text.size() && matched[g * columns + t + 1] != 0);
      } else {
        hit = rest && part_matches(glob[g], text[t]);
      }
      matched[g * columns + t] = hit ? 1 : 0;
    }
  }
  return matched[0] != 0;
}

} // namespace

bool path_pattern_matches(std::string_view pattern, std::string_view path)
{
  if (!pattern.starts_with('/')) {
    return part_matches(pattern, path.substr(path.rfind('/') + 1));
  }
  return parts_match(parts_of(pattern.substr(1)), parts_of(path.substr(1)));
}

const std::string *excluding_pattern(const options::Settings &settings, std::string_view path)
{
  for (const std::string &pattern : settings.exclude_patterns) {
    if (path_pattern_matches(pattern, path)) {
      return &pattern;
    }
  }
  return nullptr;
}

const std::string *pattern_excluding_file(const options::RunOptions &config, const std::string &dir,
                                          const std::string &name)
{
  // Without patterns no path is built: this is asked of every file.
  if (config.settings.exclude_patterns.empty()) {
    return nullptr;
  }
  if (const std::string *pattern = excluding_pattern(config.settings, base::walk_path(dir, name))) {
    return pattern;
  }
  if (config.settings.precompressed.empty()) {
    return nullptr;
  }
  const std::string plain = plan_file(config, dir, name.c_str()).stored_form_of;
  return plain.empty() ? nullptr : excluding_pattern(config.settings, base::walk_path(dir, plain));
}

bool enters_by_name(const options::Settings &settings, std::string_view name)
{
  return !name.starts_with('.') ||
         std::find(settings.dot_dirs.begin(), settings.dot_dirs.end(), name) != settings.dot_dirs.end();
}

} // namespace wendrel::rules
