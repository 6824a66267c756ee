#ifndef WENDREL_TESTS_TOOL_RUN_H
#define WENDREL_TESTS_TOOL_RUN_H

#include <string>
#include <vector>

struct ToolResult {
  int status = -1; // exit status as a shell sees it (255 for -1)
  std::string out; // standard output
  std::string err; // standard error
};

// Runs the built wendrel binary in directory cwd with these arguments; a
// non-zero fsize_limit caps the size of every file it writes (bytes), and
// one_core lets it run on a single core only (it then starts no threads).
ToolResult run_tool(const std::string &cwd, const std::vector<std::string> &args, long fsize_limit = 0,
                    bool one_core = false);

// The texts kept once in tests/expected/, for every suite: the banner that
// opens every run's output, and the usage text.
std::string banner();
std::string usage();

#endif
