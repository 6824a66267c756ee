#include "apps/http/wendrel/sys/directory.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace wendrel::sys {

namespace {

// Enough to open files of a directory that may be searched but not read:
// POSIX's O_SEARCH, which Linux spells O_PATH. Without either, a directory
// that cannot be read cannot be opened.
#if defined(O_SEARCH)
constexpr int kDirOpenFlags = O_SEARCH | O_DIRECTORY | O_CLOEXEC;
#elif defined(O_PATH)
constexpr int kDirOpenFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kDirOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

} // namespace

Fd open_directory(const char *path)
{
  Fd dir(::open(path, kDirOpenFlags));
  if (dir.ok() && !may_search(dir.get())) {
    dir.reset(-1);
  }
  return dir;
}

Fd open_directory_at(int dir, const char *name, bool &not_a_directory)
{
  Fd sub(openat(dir, name, kDirOpenFlags | O_NOFOLLOW));
  not_a_directory = !sub.ok() && (errno == ELOOP || errno == ENOTDIR);
  return sub;
}

// O_PATH asks no permission of the directory itself; looking up "." in it
// asks to search it, as chdir and fchdir do.
bool may_search(int dir)
{
  struct stat st;
  return fstatat(dir, ".", &st, 0) == 0;
}

} // namespace wendrel::sys
