#include "sys/std_fds.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

bool open_standard_descriptors()
{
  for (int fd = 0; fd <= 2; ++fd) {
    if (_get_osfhandle(fd) == -1 || _get_osfhandle(fd) == -2) {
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
