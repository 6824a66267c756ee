#include "apps/http/wendrel/sys/directory.h"

#include "apps/http/wendrel/sys/windows/descriptor.h"
#include "apps/http/wendrel/sys/windows/file_info.h"
#include "apps/http/wendrel/sys/windows/open_path.h"
#include "apps/http/wendrel/sys/windows/working_dir.h"

#include <utility>

namespace wendrel::sys {

namespace {

// A directory itself: no link or junction, no file.
bool is_plain_directory(HANDLE h)
{
  const std::optional<FILE_ATTRIBUTE_TAG_INFO> tag = attribute_tag(h);
  return tag && !is_link(tag->FileAttributes, tag->ReparseTag) && (tag->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool is_directory(HANDLE h)
{
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A descriptor of the directory open as h, remembering the path it was opened by.
Fd directory_fd(Handle h, const char *path)
{
  Fd dir = adopt_handle(std::move(h), true);
  if (dir.ok()) {
    remember_path(dir.get(), native_path(path).value_or(std::wstring()));
  }
  return dir;
}

} // namespace

Fd open_directory(const char *path)
{
  Handle h = open_path(path, kDirectoryHandle);
  if (!h.ok() || !is_directory(h.get())) {
    return Fd();
  }
  return directory_fd(std::move(h), path);
}

Fd open_directory_at(int dir, const char *name, bool &not_a_directory)
{
  not_a_directory = false;
  Handle h = open_path_at(
      dir, name, {kDirectoryHandle.access, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT});
  if (!h.ok()) {
    return Fd();
  }
  if (!is_plain_directory(h.get())) {
    not_a_directory = true;
    return Fd();
  }
  // The walk opens plain names from it, by handle alone: no path is kept.
  return adopt_handle(std::move(h), true);
}

// The handle was opened with FILE_TRAVERSE, which asked for it.
bool may_search(int)
{
  return true;
}

} // namespace wendrel::sys
