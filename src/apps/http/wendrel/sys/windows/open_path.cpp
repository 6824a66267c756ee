#include "apps/http/wendrel/sys/windows/open_path.h"

#include "apps/http/wendrel/sys/windows/descriptor.h"
#include "apps/http/wendrel/sys/windows/native_path.h"
#include "apps/http/wendrel/sys/windows/working_dir.h"

#include <winternl.h>

#include <mutex>

namespace wendrel::sys {

namespace {

ULONG nt_disposition(DWORD disposition)
{
  switch (disposition) {
  case OPEN_ALWAYS:
    return FILE_OPEN_IF;
  case CREATE_NEW:
    return FILE_CREATE;
  default:
    return FILE_OPEN;
  }
}

} // namespace

Handle open_native(const std::optional<std::wstring> &path, const OpenHow &how)
{
  if (!path) {
    SetLastError(ERROR_INVALID_NAME);
    return Handle();
  }
  return Handle(CreateFileW(path->c_str(), how.access, kShareAll, nullptr, how.disposition,
                            FILE_ATTRIBUTE_NORMAL | how.flags, nullptr));
}

Handle open_relative(HANDLE root, std::wstring_view name, const OpenHow &how)
{
  if (name.size() * sizeof(wchar_t) > 0xfffe) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return Handle();
  }
  UNICODE_STRING nt_name;
  nt_name.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  nt_name.MaximumLength = nt_name.Length;
  nt_name.Buffer = const_cast<wchar_t *>(name.data());
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &nt_name, OBJ_CASE_INSENSITIVE, root, nullptr);
  // As CreateFileW asks: a directory only with backup semantics.
  ULONG options = FILE_SYNCHRONOUS_IO_NONALERT;
  options |= (how.flags & FILE_FLAG_BACKUP_SEMANTICS) != 0 ? FILE_OPEN_FOR_BACKUP_INTENT : FILE_NON_DIRECTORY_FILE;
  if ((how.flags & FILE_FLAG_OPEN_REPARSE_POINT) != 0) {
    options |= FILE_OPEN_REPARSE_POINT;
  }
  HANDLE h = INVALID_HANDLE_VALUE;
  IO_STATUS_BLOCK status;
  const NTSTATUS result =
      NtCreateFile(&h, how.access | SYNCHRONIZE | FILE_READ_ATTRIBUTES, &attributes, &status, nullptr,
                   FILE_ATTRIBUTE_NORMAL, kShareAll, nt_disposition(how.disposition), options, nullptr, 0);
  if (result < 0) {
    SetLastError(RtlNtStatusToDosError(result));
    return Handle();
  }
  return Handle(h);
}

namespace {

std::mutex cwd_mutex;
Handle cwd_handle; // opened when first needed

// Opens name (as open_relative takes it) from the working directory's handle.
Handle open_from_working_dir(std::wstring_view name, const OpenHow &how)
{
  const std::lock_guard<std::mutex> lock(cwd_mutex);
  if (!cwd_handle.ok()) {
    cwd_handle = open_native(working_dir(), kDirectoryHandle);
  }
  return open_relative(cwd_handle.get(), name, how);
}

} // namespace

Handle open_path(std::string_view path, const OpenHow &how)
{
  if (const std::optional<std::wstring> name = plain_relative(path)) {
    return open_from_working_dir(*name, how);
  }
  return open_native(native_path(path), how);
}

Handle open_path_at(int dir, std::string_view path, const OpenHow &how)
{
  if (const std::optional<std::wstring> name = plain_relative(path)) {
    return open_relative(handle_of(dir), *name, how);
  }
  return open_native(native_from(remembered_path(dir), path), how);
}

Handle open_for_status(std::string_view path, bool follow)
{
  return open_path(path, status_only(follow));
}

} // namespace wendrel::sys
