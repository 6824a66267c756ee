// Writes a tree of many small random files for the walk benchmark:
// DIRS directories d0000.., each with FILES files of MIN..MAX random bytes.
// Usage: make_tree ROOT DIRS FILES MIN MAX
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s ROOT DIRS FILES MIN MAX\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  const int dirs = std::atoi(argv[2]);
  const int files = std::atoi(argv[3]);
  const int min = std::atoi(argv[4]);
  const int max = std::atoi(argv[5]);
  // A mix of the extensions a web tree has, so the header lookup varies.
  const char *const exts[] = {"html", "css", "js", "png", "txt", "svg", "json", "gif"};
  std::mt19937_64 gen(12345);
  std::uniform_int_distribution<int> size_of(min, max);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(max));
  if (mkdir(root.c_str(), 0777) != 0) {
    std::perror(root.c_str());
    return 1;
  }
  char name[64];
  for (int d = 0; d < dirs; ++d) {
    std::snprintf(name, sizeof name, "/d%04d", d);
    const std::string dir = root + name;
    if (mkdir(dir.c_str(), 0777) != 0) {
      std::perror(dir.c_str());
      return 1;
    }
    for (int f = 0; f < files; ++f) {
      const int n = size_of(gen);
      for (int k = 0; k < n; ++k) {
        bytes[static_cast<std::size_t>(k)] = static_cast<unsigned char>(gen());
      }
      std::snprintf(name, sizeof name, "/file%05d.%s", f, exts[f % 8]);
      const std::string path = dir + name;
      FILE *out = std::fopen(path.c_str(), "wb");
      if (out == nullptr ||
          std::fwrite(bytes.data(), 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n) ||
          std::fclose(out) != 0) {
        std::perror(path.c_str());
        return 1;
      }
    }
  }
  return 0;
}
