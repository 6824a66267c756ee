/*
 * Gives each test a directory of its own and small helpers to fill and inspect it. The constructor
 * fixes the path that the other methods build on, and the destructor makes the tree removable
 * before deleting it.
 */
#include "support/temp_dir.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir()
{
  std::string tmpl = (fs::temp_directory_path() / "wendrel-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so afterwards tmpl holds the real name.
  if (mkdtemp(tmpl.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = tmpl;
}

TempDir::~TempDir()
{
  std::error_code ec;
  // Restore permissions that a test took away, so that removal works.
  for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // A directory is met before the iterator descends into it, so its mode is restored in time.
    // Links are left out because chmod would follow them and change a target outside the tree.
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      chmod(it->path().c_str(), 0755);
    }
  }
  chmod(path_.c_str(), 0755);
  fs::remove_all(path_, ec);
}

std::string TempDir::at(std::string_view rel) const
{
  return path_ + "/" + std::string(rel);
}

void TempDir::write(std::string_view rel, std::string_view bytes) const
{
  const fs::path p = at(rel);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempDir::mkdir(std::string_view rel) const
{
  fs::create_directories(at(rel));
}

std::string read_file(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  // A path that cannot be opened gives an empty string, just as an empty file does.
  ss << in.rdbuf();
  return ss.str();
}

bool file_exists(const std::string &path)
{
  struct stat st;
  // lstat does not follow links, so a dangling link counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> dir_entries(const std::string &dir)
{
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}
