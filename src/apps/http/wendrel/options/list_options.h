#ifndef WENDREL_LIST_OPTIONS_H
#define WENDREL_LIST_OPTIONS_H

#include "apps/http/wendrel/options/settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace wendrel::options {

// The values of the options that choose paths and costs, read when the
// option is met; a malformed value ends the run with a message naming it.
// Each list is comma-separated, so no entry can hold a comma.

// Why the -exclude: pattern can take nothing (an empty one, a name holding
// "/", an empty part of a path), or empty when it is usable; what a pattern
// takes is path_pattern_matches's (rules/path_rules.h).
std::string pattern_fault(std::string_view pattern);

// "-exclude:<pattern>[,...]", added to patterns.
void add_exclude_patterns(std::vector<std::string> &patterns, std::string_view list);

// "-dotdirs:<name>[,...]": names that begin with a dot, none "." or "..".
void add_dot_dirs(std::vector<std::string> &names, std::string_view list);

// "-alias:<name>=<existing name>[,...]": both names begin with "/"; an
// alias given twice is refused.
void add_aliases(std::vector<Alias> &aliases, std::string_view list);

// "-max:<n>", "<n>K" (times 1024) or "<n>M" (times 1048576), in bytes.
long long parse_budget(std::string_view value);

} // namespace wendrel::options

#endif
