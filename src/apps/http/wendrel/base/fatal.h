#ifndef WENDREL_FATAL_H
#define WENDREL_FATAL_H

#include <stdexcept>
#include <string>

namespace wendrel::base {

// A condition that ends the run. It carries its message to the top of the
// run, which prints it and returns status -1; nothing deeper calls exit.
class Fatal : public std::runtime_error {
public:
  explicit Fatal(const std::string &message) : std::runtime_error(message) {}
};

[[noreturn]] void fail(const std::string &message);

// "Failed to <verb> file \"<name>\"\n", the message of every file that
// cannot be opened, created, read, written or closed.
[[noreturn]] void fail_file(const char *verb, const std::string &name);

// "Invalid path: \"<path>\".\r\n", for a directory that cannot be used or entered.
[[noreturn]] void fail_invalid_path(const std::string &path);

// For checks that the environment can break (memory, short reads, short
// writes): the assertion line, then status -1.
[[noreturn]] void fail_assertion(const char *message);

// The assertion lines a run can print, each a fixed text: they name the
// source line and file they were first printed from, and stay so wherever
// the code moves and whatever __FILE__ a compiler gives.
inline constexpr char kShortReadAssertion[] = "Assertion \"r == fsize\" failed at line 87 in file_reader.cpp\n";

} // namespace wendrel::base

#endif
