/*
 * Wraps the POSIX calls on paths and names, turning their error codes into empty optionals, enums
 * or booleans. The functions share no state, and those that fail leave the details in errno. The
 * last few return constants: here no name denotes a data stream and a backslash is an ordinary
 * character.
 */
#include "apps/http/wendrel/sys/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace wendrel::sys {

std::optional<std::string> current_dir(std::size_t max)
{
  std::vector<char> buffer(max);
  // Fails when the path and its ending null do not fit in max bytes.
  if (getcwd(buffer.data(), buffer.size()) == nullptr) {
    return std::nullopt;
  }
  return std::string(buffer.data());
}

std::optional<std::string> real_path(const std::string &path)
{
  // Given a null buffer, realpath allocates the result with malloc, so it must go back through
  // free.
  const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) {
    return std::nullopt;
  }
  return std::string(resolved.get());
}

DirMade create_dir(const std::string &path)
{
  if (::mkdir(path.c_str(), 0777) == 0) {
    return DirMade::made;
  }
  // EEXIST also comes when the name belongs to a file or a link, so exists does not prove a
  // directory.
  return errno == EEXIST ? DirMade::exists : DirMade::failed;
}

bool make_symlink(const std::string &target, const std::string &link)
{
  return symlink(target.c_str(), link.c_str()) == 0;
}

bool is_symbolic_link(const std::string &path)
{
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool remove_name(const std::string &path)
{
  return unlink(path.c_str()) == 0;
}

bool rename_replacing(const std::string &from, const std::string &to)
{
  return std::rename(from.c_str(), to.c_str()) == 0;
}

long process_id()
{
  return static_cast<long>(getpid());
}

bool same_name(std::string_view a, std::string_view b)
{
  return a == b;
}

bool names_data_stream(std::string_view)
{
  return false;
}

bool backslash_separates()
{
  return false;
}

bool build_tools_follow_links()
{
  return true;
}

std::size_t build_tools_path_limit()
{
  return 0;
}

} // namespace wendrel::sys
