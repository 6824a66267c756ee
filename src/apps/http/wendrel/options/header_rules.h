#ifndef WENDREL_HEADER_RULES_H
#define WENDREL_HEADER_RULES_H

#include <string>
#include <string_view>
#include <vector>

namespace wendrel::options {

// One rule of a "-headers:" file: a path pattern and the header lines it
// adds, each "Name: value\r\n".
struct HeaderRule {
  std::string pattern;
  std::vector<std::string> lines;
  // The pattern's line in the file, and whether a record matched it so far
  // (a rule that matches nothing is told, as a typo would be).
  int line = 0;
  mutable bool matched = false;
};

// The rules of one file, in file order.
struct HeaderRules {
  std::vector<HeaderRule> rules;
};

// Reads the rules from text, the contents of the file path (for messages):
// the format of static hosts' _headers files. Every fault ends the run with
// the file and line named.
HeaderRules parse_header_rules(std::string_view text, const std::string &path);

// Reads and parses the file path; a file that cannot be read ends the run.
HeaderRules load_header_rules(const std::string &path);

// Whether pattern matches the record name: "*" stands for any run of
// bytes, "/" included; every other byte for itself.
bool header_pattern_matches(std::string_view pattern, std::string_view name);

// The lines of every rule that matches name, in file order; those rules
// are marked as matched.
std::string header_lines_for(const HeaderRules &rules, std::string_view name);

// Prints a warning for each rule that no record matched, naming the file path.
void warn_unmatched_rules(const HeaderRules &rules, const std::string &path);

} // namespace wendrel::options

#endif
