/* What the Windows cases need done by a Windows process, so that wine
 * applies Windows' rules (sharing, reparse points) as the tool meets them:
 *
 *   winfs hold PATH              opens PATH with no sharing, as an editor or a
 *                                virus scanner may, prints "held" and keeps it
 *                                open until standard input ends
 *   winfs move FROM TO           renames FROM to TO (MoveFileExW)
 *   winfs junction LINK TARGET   makes LINK a directory junction to TARGET
 *   winfs symlink LINK TARGET    makes LINK a directory symbolic link to TARGET
 *   winfs kind PATH              prints how PATH opened as itself looks:
 *                                link, directory, file or missing
 *   winfs idle                   prints "idle" and sleeps for a minute with
 *                                no console handler of its own: how a
 *                                Ctrl-C ends a process by default
 *
 * Exit status 0 when done; else 2 and a line saying why, with the Windows
 * error code. junction and symlink check that LINK is then a link: wine
 * may report success and make nothing.
 */
#include <windows.h>
#include <winioctl.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

static int failed(const char *what)
{
  printf("%s failed: error %lu\n", what, GetLastError());
  fflush(stdout);
  return 2;
}

/* The layout of a mount point's reparse data; MinGW keeps it in a
 * driver header. */
struct mount_point {
  DWORD tag;
  WORD data_length;
  WORD reserved;
  WORD sub_offset;
  WORD sub_length;
  WORD print_offset;
  WORD print_length;
  WCHAR names[1];
};

static const char *kind_of(const wchar_t *path)
{
  HANDLE h = CreateFileW(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
  if (h == INVALID_HANDLE_VALUE) {
    return "missing";
  }
  FILE_ATTRIBUTE_TAG_INFO tag = {0};
  BOOL ok = GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag);
  CloseHandle(h);
  if (ok && (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(tag.ReparseTag)) {
    return "link";
  }
  return (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "directory" : "file";
}

static int hold(const wchar_t *path)
{
  HANDLE h = CreateFileW(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) {
    return failed("open");
  }
  printf("held\n");
  fflush(stdout);
  char buf[64];
  DWORD n;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buf, sizeof buf, &n, NULL) && n > 0) {
  }
  CloseHandle(h);
  return 0;
}

static int junction(const wchar_t *link, const wchar_t *target)
{
  if (!CreateDirectoryW(link, NULL)) {
    return failed("CreateDirectoryW");
  }
  HANDLE h = CreateFileW(link, GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
  if (h == INVALID_HANDLE_VALUE) {
    int rc = failed("opening the junction's directory");
    RemoveDirectoryW(link);
    return rc;
  }
  static union {
    struct mount_point mp;
    char bytes[MAXIMUM_REPARSE_DATA_BUFFER_SIZE];
  } buf;
  wchar_t sub[MAX_PATH + 8];
  swprintf(sub, MAX_PATH + 8, L"\\??\\%ls", target);
  const size_t sub_bytes = wcslen(sub) * sizeof(wchar_t);
  const size_t print_bytes = wcslen(target) * sizeof(wchar_t);
  struct mount_point *mp = &buf.mp;
  mp->tag = IO_REPARSE_TAG_MOUNT_POINT;
  mp->sub_offset = 0;
  mp->sub_length = (WORD)sub_bytes;
  mp->print_offset = (WORD)(sub_bytes + sizeof(wchar_t));
  mp->print_length = (WORD)print_bytes;
  memcpy(mp->names, sub, sub_bytes + sizeof(wchar_t));
  memcpy((char *)mp->names + mp->print_offset, target, print_bytes + sizeof(wchar_t));
  mp->data_length = (WORD)(4 * sizeof(WORD) + mp->print_offset + print_bytes + sizeof(wchar_t));
  DWORD done;
  BOOL ok = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, mp, mp->data_length + 8, NULL, 0, &done, NULL);
  DWORD err = GetLastError();
  CloseHandle(h);
  if (!ok) {
    RemoveDirectoryW(link);
    SetLastError(err);
    return failed("FSCTL_SET_REPARSE_POINT");
  }
  return 0;
}

int wmain(int argc, wchar_t **argv)
{
  if (argc == 3 && wcscmp(argv[1], L"hold") == 0) {
    return hold(argv[2]);
  }
  if (argc == 3 && wcscmp(argv[1], L"kind") == 0) {
    printf("%s\n", kind_of(argv[2]));
    return 0;
  }
  if (argc == 2 && wcscmp(argv[1], L"idle") == 0) {
    printf("idle\n");
    fflush(stdout);
    Sleep(60000);
    return 0;
  }
  if (argc == 4 && wcscmp(argv[1], L"move") == 0) {
    return MoveFileExW(argv[2], argv[3], 0) ? 0 : failed("MoveFileExW");
  }
  if (argc == 4 && (wcscmp(argv[1], L"junction") == 0 || wcscmp(argv[1], L"symlink") == 0)) {
    int rc = 0;
    if (argv[1][0] == L'j') {
      rc = junction(argv[2], argv[3]);
    } else if (!CreateSymbolicLinkW(argv[2], argv[3],
                                    SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
      rc = failed("CreateSymbolicLinkW");
    }
    if (rc != 0) {
      return rc;
    }
    const char *kind = kind_of(argv[2]);
    if (strcmp(kind, "link") != 0) {
      printf("reported success, but the name is then %s\n", kind);
      return 2;
    }
    return 0;
  }
  printf("usage: winfs hold PATH | move FROM TO | junction LINK TARGET | symlink LINK TARGET | kind PATH | idle\n");
  return 2;
}
