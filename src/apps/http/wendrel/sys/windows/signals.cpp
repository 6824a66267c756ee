#include "apps/http/wendrel/sys/signals.h"

#include "apps/http/wendrel/sys/windows/win32.h"
#include "apps/http/wendrel/sys/windows/working_dir.h"

#include <cstring>

namespace wendrel::sys {

// No file size limit signal on Windows: a write past a quota fails as it is.
void ignore_file_size_limit_signal() {}

namespace {

// The console handler runs on a thread of its own. The lock keeps the name
// and the main thread's end apart from it: taken while the signals are
// held, and by the handler from the gate through the removal and the end
// of the process, so that a run that has finished never loses its target.
wchar_t doomed_file[32768];
SRWLOCK gate = SRWLOCK_INIT;

// Ctrl-C, Ctrl-Break and the console window closing end the process as
// SIGINT, SIGTERM and SIGHUP do elsewhere.
BOOL WINAPI remove_file_and_end(DWORD event)
{
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  AcquireSRWLockExclusive(&gate);
  if (doomed_file[0] != L'\0') {
    DeleteFileW(doomed_file);
    // At once: the main thread must not write on, or rename a file into
    // place, after the file is gone.
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  }
  ReleaseSRWLockExclusive(&gate);
  return FALSE;
}

} // namespace

struct RemoveFileOnSignal::State {
  // The main thread holds the gate.
  bool held = false;
};

RemoveFileOnSignal::RemoveFileOnSignal(bool hold) : state_(std::make_unique<State>())
{
  if (hold) {
    AcquireSRWLockExclusive(&gate);
    state_->held = true;
  }
  // Registered once, here: a handler waiting at the gate holds Windows' list
  // of handlers, so registering again while held would never return.
  SetConsoleCtrlHandler(remove_file_and_end, TRUE);
}

RemoveFileOnSignal::~RemoveFileOnSignal()
{
  if (!state_->held) {
    AcquireSRWLockExclusive(&gate);
  }
  doomed_file[0] = L'\0';
  ReleaseSRWLockExclusive(&gate);
  SetConsoleCtrlHandler(remove_file_and_end, FALSE);
}

void RemoveFileOnSignal::arm(const std::string &doomed)
{
  if (!state_->held) {
    AcquireSRWLockExclusive(&gate);
  }
  const std::optional<std::wstring> native = native_path(doomed);
  if (native && native->size() < std::size(doomed_file)) {
    std::memcpy(doomed_file, native->c_str(), (native->size() + 1) * sizeof(wchar_t));
  } else {
    doomed_file[0] = L'\0';
  }
  state_->held = false;
  ReleaseSRWLockExclusive(&gate);
}

} // namespace wendrel::sys
