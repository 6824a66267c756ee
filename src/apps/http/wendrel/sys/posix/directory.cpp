#include "sys/directory.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Enough to change into, or open files of, a directory that may be searched
// but not read: POSIX's O_SEARCH, which Linux spells O_PATH. Without
// either, a directory that cannot be read cannot be entered.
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
  return Fd(::open(path, kDirOpenFlags));
}

Fd open_directory_nofollow(const char *name, bool &not_a_directory)
{
  Fd dir(openat(AT_FDCWD, name, kDirOpenFlags | O_NOFOLLOW));
  not_a_directory = !dir.ok() && (errno == ELOOP || errno == ENOTDIR);
  return dir;
}

bool enter_directory(const Fd &dir)
{
  return fchdir(dir.get()) == 0;
}
