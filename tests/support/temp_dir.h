#ifndef WENDREL_TESTS_TEMP_DIR_H
#define WENDREL_TESTS_TEMP_DIR_H

#include <string>
#include <string_view>
#include <vector>

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  const std::string &path() const { return path_; }
  // Path of rel inside the directory.
  std::string at(std::string_view rel) const;
  // Writes a file (parents created) with exactly these bytes.
  void write(std::string_view rel, std::string_view bytes) const;
  void mkdir(std::string_view rel) const;

private:
  std::string path_;
};

std::string read_file(const std::string &path);
bool file_exists(const std::string &path);
// The names in directory dir, sorted: what a run left there.
std::vector<std::string> dir_entries(const std::string &dir);

#endif
