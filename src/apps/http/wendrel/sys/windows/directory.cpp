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

Fd open_directory(const char *path)
{
  const HANDLE h = open_dir_handle(native_path(path), true);
  BY_HANDLE_FILE_INFORMATION info;
  if (h != INVALID_HANDLE_VALUE &&
      (!GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)) {
    CloseHandle(h);
    return Fd();
  }
  return Fd(adopt_handle(h, true));
}

Fd open_directory_nofollow(const char *name, bool &not_a_directory)
{
  not_a_directory = false;
  const HANDLE h = open_dir_handle(native_path(name), false);
  if (h == INVALID_HANDLE_VALUE) {
    return Fd();
  }
  if (!is_plain_directory(h)) {
    CloseHandle(h);
    not_a_directory = true;
    return Fd();
  }
  return Fd(adopt_handle(h, true));
}

bool enter_directory(const Fd &dir)
{
  std::wstring path = final_path(handle_of(dir.get()));
  if (path.empty()) {
    return false;
  }
  set_working_dir(std::move(path));
  return true;
}
