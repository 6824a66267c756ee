#include "apps/http/wendrel/sys/std_fds.h"

#include "apps/http/wendrel/sys/windows/win32.h"

#include <fcntl.h>
#include <io.h>

namespace wendrel::sys {

namespace {

constexpr DWORD kStdHandles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

// Asked of Windows itself: the C runtime's own check of a descriptor it
// never opened calls the invalid parameter handler, which ends the process.
bool is_open(int fd)
{
  const HANDLE h = GetStdHandle(kStdHandles[fd]);
  return h != nullptr && h != INVALID_HANDLE_VALUE;
}

} // namespace

bool open_standard_descriptors()
{
  for (int fd = 0; fd <= 2; ++fd) {
    if (!is_open(fd)) {
      const int nul = _wopen(L"NUL", _O_RDWR | _O_BINARY);
      if (nul < 0) {
        return false;
      }
      if (nul != fd) {
        const bool moved = _dup2(nul, fd) == 0;
        _close(nul);
        if (!moved) {
          return false;
        }
      }
    }
    // Messages and every file are bytes: no CR is added before an LF.
    _setmode(fd, _O_BINARY);
  }
  return true;
}

} // namespace wendrel::sys
