#ifndef WENDREL_PATH_RULES_H
#define WENDREL_PATH_RULES_H

#include "apps/http/wendrel/options/settings.h"

#include <string>
#include <string_view>

namespace wendrel::rules {

// Which entries of the tree the walk takes at all, by path. The walk, the
// planner of compression ahead and _wendrel_glob_inputs in
// cmake/wendrelFsdata.cmake ask the same questions; a change here must be
// made there too.

// Whether the -exclude: pattern takes path, an entry's whole name from the
// content directory ("/docs/a.md"). A pattern beginning with "/" is matched
// against the whole path, any other against the entry's own name. In a
// pattern, "*" matches any run of bytes within one part, "?" one character
// (of a UTF-8 name: its lead byte and the bytes continuing it), and
// a part that is "**" any number of whole parts, none too: "/docs/**"
// takes the folder /docs itself. Byte for byte, case-sensitive. A pattern
// that can take nothing is refused when the option is read (pattern_fault).
bool path_pattern_matches(std::string_view pattern, std::string_view path);

// The first -exclude: pattern that takes path, or null.
const std::string *excluding_pattern(const options::Settings &settings, std::string_view path);

// The first -exclude: pattern that leaves out the file name of the walked
// directory dir (as the walk keeps it): by its own path, or for a stored
// form of -precompressed: by the path of the record it would be, as -x:
// takes it too; null when none does.
const std::string *pattern_excluding_file(const options::RunOptions &config, const std::string &dir,
                                          const std::string &name);

// Whether the walk goes into the directory entry name, by its name alone:
// one whose name begins with a dot only when -dotdirs: names it exactly.
bool enters_by_name(const options::Settings &settings, std::string_view name);

} // namespace wendrel::rules

#endif
