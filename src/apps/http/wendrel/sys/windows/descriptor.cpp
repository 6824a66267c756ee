/*
 * Ties C runtime descriptors to Windows handles and keeps a path table keyed by descriptor number.
 * The table is shared between threads, so its mutex guards each access.
 */
#include "apps/http/wendrel/sys/windows/descriptor.h"

#include <fcntl.h>
#include <io.h>

#include <map>
#include <mutex>

namespace wendrel::sys {

namespace {

std::mutex paths_mutex;
std::map<int, std::wstring> dir_paths;

} // namespace

void remember_path(int fd, const std::wstring &path)
{
  const std::lock_guard<std::mutex> lock(paths_mutex);
  dir_paths[fd] = path;
}

std::wstring remembered_path(int fd)
{
  const std::lock_guard<std::mutex> lock(paths_mutex);
  const auto it = dir_paths.find(fd);
  return it == dir_paths.end() ? std::wstring() : it->second;
}

int close_descriptor(int fd)
{
  {
    const std::lock_guard<std::mutex> lock(paths_mutex);
    // Forgotten before the close: once _close frees the number, another thread may get it and
    // remember a new path under it.
    dir_paths.erase(fd);
  }
  return _close(fd);
}

HANDLE handle_of(int fd)
{
  if (fd < 0) {
    return INVALID_HANDLE_VALUE;
  }
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

Fd adopt_handle(Handle h, bool read_only)
{
  if (!h.ok()) {
    return Fd();
  }
  Fd fd(_open_osfhandle(reinterpret_cast<intptr_t>(h.get()), read_only ? _O_RDONLY : 0));
  // If no descriptor could be made, h still owns the handle and closes it on return.
  if (fd.ok()) {
    h.release(); // the descriptor closes it now
  }
  return fd;
}

} // namespace wendrel::sys
