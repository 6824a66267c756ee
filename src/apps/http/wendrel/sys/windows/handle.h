#ifndef WENDREL_WINDOWS_HANDLE_H
#define WENDREL_WINDOWS_HANDLE_H

#include "apps/http/wendrel/sys/windows/win32.h"

namespace wendrel::sys {

// Owns one handle of the Windows API (or none, INVALID_HANDLE_VALUE) and
// closes it once: the port's one CloseHandle.
class Handle {
public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Handle() { reset(); }
  Handle(const Handle &) = delete;
  Handle &operator=(const Handle &) = delete;
  Handle(Handle &&other) noexcept : h_(other.release()) {}
  Handle &operator=(Handle &&other) noexcept
  {
    reset(other.release());
    return *this;
  }

  HANDLE get() const { return h_; }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  // Gives the handle up to the caller, who then owns it.
  HANDLE release()
  {
    const HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h;
  }
  // Owns h from now on, closing the one held before.
  void reset(HANDLE h = INVALID_HANDLE_VALUE)
  {
    if (ok()) {
      CloseHandle(h_);
    }
    h_ = h;
  }

private:
  HANDLE h_;
};

} // namespace wendrel::sys

#endif
