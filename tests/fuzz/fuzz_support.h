#ifndef WENDREL_FUZZ_SUPPORT_H
#define WENDREL_FUZZ_SUPPORT_H

#include <cstdio>
#include <cstdlib>
#include <string>

// A broken invariant: say which, then abort, which libFuzzer reports as a
// crash and saves the input for.
#define FUZZ_CHECK(cond)                                                                                               \
  do {                                                                                                                 \
    if (!(cond)) {                                                                                                     \
      std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);                              \
      std::abort();                                                                                                    \
    }                                                                                                                  \
  } while (0)

// The code under test prints its messages; millions of them only slow the
// run down.
void fuzz_quiet_stdout();

// A file of this process in the temporary directory, removed at exit.
class FuzzTempFile {
public:
  explicit FuzzTempFile(const char *tag);
  ~FuzzTempFile();
  FuzzTempFile(const FuzzTempFile &) = delete;
  FuzzTempFile &operator=(const FuzzTempFile &) = delete;

  const std::string &path() const { return path_; }
  // Replaces the content with bytes.
  void write(const std::string &bytes) const;

private:
  std::string path_;
};

#endif
