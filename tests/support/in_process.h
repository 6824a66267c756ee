#ifndef WENDREL_TESTS_IN_PROCESS_H
#define WENDREL_TESTS_IN_PROCESS_H

#include "support/temp_dir.h"

#include <string>
#include <vector>

// Changes the working directory for the life of the object, and back after.
class InDirectory {
public:
  explicit InDirectory(const std::string &dir);
  ~InDirectory();
  InDirectory(const InDirectory &) = delete;
  InDirectory &operator=(const InDirectory &) = delete;

private:
  std::string back_;
};

// What one file's conversion wrote to each stream.
struct FileStreams {
  std::string data, records;
};

// Converts fs/rel of d in this process, as a run given args in d would when
// the walk reaches it as the first file; what it prints is dropped.
FileStreams convert_file(const TempDir &d, const std::string &rel, const std::vector<std::string> &args);

#endif
