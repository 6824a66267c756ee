#include "sys/directory.h"

#include "sys/windows/native.h"

namespace {

HANDLE open_dir_handle(const std::optional<std::wstring> &path, bool follow)
{
  if (!path) {
    return INVALID_HANDLE_VALUE;
  }
  return open_for_status(*path, follow);
}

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

} // namespace

namespace {

// A descriptor of the directory open as h, by the path it was opened by.
Fd directory_fd(HANDLE h, const std::wstring &path)
{
  Fd dir(adopt_handle(h, true));
  if (dir.ok()) {
    remember_path(dir.get(), path);
  }
  return dir;
}

} // namespace

Fd open_directory(const char *path)
{
  const std::optional<std::wstring> native = native_path(path);
  const HANDLE h = open_dir_handle(native, true);
  BY_HANDLE_FILE_INFORMATION info;
  if (h != INVALID_HANDLE_VALUE &&
      (!GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)) {
    CloseHandle(h);
    return Fd();
  }
  return h == INVALID_HANDLE_VALUE ? Fd() : directory_fd(h, *native);
}

Fd open_directory_nofollow(const char *name, bool &not_a_directory)
{
  not_a_directory = false;
  const std::optional<std::wstring> native = native_path(name);
  const HANDLE h = open_dir_handle(native, false);
  if (h == INVALID_HANDLE_VALUE) {
    return Fd();
  }
  if (!is_plain_directory(h)) {
    CloseHandle(h);
    not_a_directory = true;
    return Fd();
  }
  return directory_fd(h, *native);
}

bool enter_directory(const Fd &dir)
{
  std::wstring path = remembered_path(dir.get());
  if (path.empty()) {
    return false;
  }
  set_working_dir(std::move(path));
  return true;
}
