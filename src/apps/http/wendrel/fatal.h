#ifndef WENDREL_FATAL_H
#define WENDREL_FATAL_H

#include <stdexcept>
#include <string>

// A condition that ends the run. It carries its message to the top of the
// run, which prints it and returns status -1; nothing deeper calls exit.
class Fatal : public std::runtime_error {
public:
  explicit Fatal(const std::string &message) : std::runtime_error(message) {}
};

[[noreturn]] void fail(const std::string &message);

// For checks that the environment can break (memory, short reads, short
// writes): the assertion line, then status -1.
[[noreturn]] void fail_assertion(const char *condition, int line, const char *file);

#define WENDREL_CHECK(cond)                                                                        \
  do {                                                                                             \
    if (!(cond)) {                                                                                 \
      fail_assertion(#cond, __LINE__, __FILE__);                                                   \
    }                                                                                              \
  } while (0)

#endif
