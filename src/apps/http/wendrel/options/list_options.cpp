/*
 * Reads the comma-separated values of "-exclude:", "-dotdirs:" and "-alias:", and the byte count
 * of "-max:". The list readers append to the caller's vector, so a repeated option adds to what
 * earlier ones gave. An entry is checked before it is appended, and a bad one ends the run through
 * refuse.
 */
#include "apps/http/wendrel/options/list_options.h"

#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/base/text.h"

#include <algorithm>
#include <climits>

namespace wendrel::options {

namespace {

[[noreturn]] void refuse(const char *option, std::string_view entry, const char *why)
{
  // A string_view need not end in a zero byte, so the length is passed along with the data.
  base::fail(
      base::strprintf("Invalid %s entry \"%.*s\": %s\n", option, static_cast<int>(entry.size()), entry.data(), why));
}

} // namespace

// The result is the reason itself, and empty means usable: "index.html" and "/a/b" pass, "a/b" and
// "/a//b" do not.
std::string pattern_fault(std::string_view pattern)
{
  if (!pattern.starts_with('/')) {
    if (pattern.empty()) {
      return "it is empty";
    }
    return pattern.find('/') == std::string_view::npos ? ""
                                                       : "without a leading \"/\" it is one name and holds no \"/\"";
  }
  // "/" alone, a "/" at the end or two in a row: a part no name can fill.
  const bool empty_part = pattern.size() == 1 || pattern.ends_with('/') || pattern.find("//") != std::string_view::npos;
  return empty_part ? "it has an empty part" : "";
}

void add_exclude_patterns(std::vector<std::string> &patterns, std::string_view list)
{
  for (const std::string_view pattern : base::comma_entries(list)) {
    if (const std::string fault = pattern_fault(pattern); !fault.empty()) {
      refuse("-exclude:", pattern, fault.c_str());
    }
    patterns.emplace_back(pattern);
  }
}

void add_dot_dirs(std::vector<std::string> &names, std::string_view list)
{
  for (const std::string_view name : base::comma_entries(list)) {
    // A stray comma gives an empty entry, which fails the first test.
    if (!name.starts_with('.') || name == "." || name == ".." || name.find_first_of("/\\") != std::string_view::npos) {
      refuse("-dotdirs:", name, "give names of dot directories, such as .well-known");
    }
    names.emplace_back(name);
  }
}

void add_aliases(std::vector<Alias> &aliases, std::string_view list)
{
  for (const std::string_view entry : base::comma_entries(list)) {
    // The first "=" splits the entry, so the file may hold one: "/a=/b=c" makes "/a" serve "/b=c".
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      refuse("-alias:", entry, "write <name>=<existing name>");
    }
    Alias alias{std::string(entry.substr(0, equals)), std::string(entry.substr(equals + 1))};
    if (!alias.name.starts_with('/') || !alias.file.starts_with('/')) {
      refuse("-alias:", entry, "both names begin with \"/\"");
    }
    // Searches the aliases of earlier options too, comparing names exactly, case included.
    if (std::any_of(aliases.begin(), aliases.end(), [&](const Alias &a) { return a.name == alias.name; })) {
      refuse("-alias:", entry, "that name is given twice");
    }
    aliases.push_back(std::move(alias));
  }
}

long long parse_budget(std::string_view value)
{
  long long unit = 1;
  std::string_view digits = value;
  if (digits.ends_with('K')) {
    unit = 1024;
  } else if (digits.ends_with('M')) {
    unit = 1048576;
  }
  if (unit != 1) {
    digits.remove_suffix(1);
  }
  const std::optional<long long> n = base::decimal_count(digits);
  // Dividing the limit avoids overflow in the product: with K, a count above 9007199254740991 is
  // refused, while "64K" gives 65536.
  if (!n || *n > LLONG_MAX / unit) {
    base::fail(base::strprintf("Invalid option \"-max:%.*s\": use -max:<bytes>, -max:<n>K or -max:<n>M\n",
                               static_cast<int>(value.size()), value.data()));
  }
  return *n * unit;
}

} // namespace wendrel::options
