#ifndef WENDREL_REPORT_H
#define WENDREL_REPORT_H

#include "apps/http/wendrel/convert/converted_file.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendrel::report {

// bytes as a JSON string, quotes included. A name need not be UTF-8; each
// byte that starts no valid UTF-8 sequence becomes U+FFFD, so that the
// report stays valid JSON (the C file keeps the name's own bytes).
std::string json_string(std::string_view bytes);

// What the data arrays cost in flash: every file's and every alias's.
long long arrays_total(const std::vector<convert::ConvertedFile> &files,
                       const std::vector<convert::ConvertedAlias> &aliases);

// The report of -report: (UTF-8 JSON, one file a line, in record order).
std::string report_text(const std::vector<convert::ConvertedFile> &files,
                        const std::vector<convert::ConvertedAlias> &aliases);

// Before anything is made: ends the run when report is empty or names the
// target, the dependency file or an intermediate file, is no regular file
// (a FIFO, a device) or cannot be created.
void check_report_file(const std::string &report, const std::string &targetfile,
                       const std::optional<std::string> &depfile);

// After the walk, before the target is touched: ends the run when the
// arrays hold more than budget bytes, naming the five largest files.
// given is the -max: value as written.
void check_flash_budget(const std::vector<convert::ConvertedFile> &files,
                        const std::vector<convert::ConvertedAlias> &aliases, long long budget,
                        const std::string &given);

} // namespace wendrel::report

#endif
