#include "sys/directory.h"

#include "sys/windows/native.h"

namespace {

// A directory itself: no link or junction, no file.
bool is_plain_directory(HANDLE h)
{
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag)) {
    return false;
  }
  const bool link = (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(tag.ReparseTag);
  return !link && (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool is_directory(HANDLE h)
{
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A descriptor of the directory open as h, remembering the path it was opened by.
Fd directory_fd(HANDLE h, const char *path)
{
  Fd dir(adopt_handle(h, true));
  if (dir.ok()) {
    remember_path(dir.get(), native_path(path).value_or(std::wstring()));
  }
  return dir;
}

} // namespace

Fd open_directory(const char *path)
{
  const HANDLE h = open_path(path, kDirectoryHandle);
  if (h == INVALID_HANDLE_VALUE) {
    return Fd();
  }
  if (!is_directory(h)) {
    CloseHandle(h);
    return Fd();
  }
  return directory_fd(h, path);
}

Fd open_directory_at(int dir, const char *name, bool &not_a_directory)
{
  not_a_directory = false;
  const HANDLE h = open_path_at(dir, name, {kDirectoryHandle.access, OPEN_EXISTING,
                                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT});
  if (h == INVALID_HANDLE_VALUE) {
    return Fd();
  }
  if (!is_plain_directory(h)) {
    CloseHandle(h);
    not_a_directory = true;
    return Fd();
  }
  // The walk opens plain names from it, by handle alone: no path is kept.
  return Fd(adopt_handle(h, true));
}

// The handle was opened with FILE_TRAVERSE, which asked for it.
bool may_search(int)
{
  return true;
}
