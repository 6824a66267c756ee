#ifndef WENDREL_COMMAND_LINE_H
#define WENDREL_COMMAND_LINE_H

#include "apps/http/wendrel/options/settings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace wendrel::options {

struct CommandLine {
  // Read straight into what the run hands the walk (as a RunConfig).
  RunOptions config;
  std::string path = "fs";
  std::string targetfile = "fsdata.c";
  // Whether "-f:" was given: "-serve:" writes no target and refuses it.
  bool target_given = false;
  // "-serve:": the port to serve the records on, 0 for one the system picks.
  std::optional<unsigned> serve_port;
  // "-deps:": where to write the dependency file; unset when not asked for.
  std::optional<std::string> deps_file;
  // "-depslinks:": where the dependency file's links go (see deps_links.h).
  std::optional<std::string> deps_links;
  // "-report:": where the JSON report of each file's cost goes.
  std::optional<std::string> report_file;
  // "-max:": the most bytes the data arrays may hold, and the value as given.
  std::optional<long long> max_bytes;
  std::string max_given;
  // The "-ssi:" files as given that decide the run: the list in force and
  // each one after it that failed to load (made later, it would take over).
  std::vector<std::string> deciding_ssi_lists;
  // Every "-ssi:" file as given, loaded or not.
  std::vector<std::string> given_ssi_lists;
  // Whether "-defl" and "-gzip" were given: together they are refused.
  bool defl_given = false;
  bool gzip_given = false;
  // "-h", "-?" or "/?": the usage text was asked for; nothing else runs.
  bool usage_requested = false;
};

// What is settled before the banner: "-q" anywhere silences progress and
// information; "--version" or "-v" is given instead of a run only as the one
// argument (anywhere else it is ignored, without a note).
struct EarlyOptions {
  bool quiet = false;
  bool version = false;
};
EarlyOptions read_early_options(int argc, const char *const *argv);

void print_banner();
void print_usage();
std::string usage_text();

// Reads the arguments after the program name in order, printing each
// option's message; an option that no row takes is ignored, with a note on
// standard error. Stops at a request for the usage text. A "-f:" value,
// or a content directory without its trailing "/" and "\\", of 256
// characters or more ends the run, as does a refused "-mime:" entry.
CommandLine parse_command_line(int argc, const char *const *argv);

// Trims trailing "/" and "\\" from path; whether what is left is usable.
bool check_path(std::string &path, std::size_t size);

} // namespace wendrel::options

#endif
