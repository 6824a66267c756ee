#include "sys/signals.h"

#include "sys/windows/native.h"

#include <cstring>

// No file size limit signal on Windows: a write past a quota fails as it is.
void ignore_file_size_limit_signal() {}

namespace {

// Read by the console handler, which runs on a thread of its own: written
// only while the gate is closed.
wchar_t doomed_file[32768];
// Open: the handler may go on. Closed while the signals are held.
HANDLE gate = nullptr;

// Ctrl-C, Ctrl-Break and the console window closing end the process as
// SIGINT, SIGTERM and SIGHUP do elsewhere.
BOOL WINAPI remove_file_and_end(DWORD event)
{
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  WaitForSingleObject(gate, INFINITE);
  if (doomed_file[0] != L'\0') {
    DeleteFileW(doomed_file);
    // At once: the main thread must not write on, or rename a file into
    // place, after the file is gone.
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  }
  return FALSE;
}

} // namespace

// The handler's state is the statics above.
struct RemoveFileOnSignal::State {};

RemoveFileOnSignal::RemoveFileOnSignal(bool hold) : state_(std::make_unique<State>())
{
  if (gate == nullptr) {
    gate = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  }
  if (hold) {
    ResetEvent(gate);
  }
  // Registered once, here: the handler waits at the gate while Windows holds
  // its list of handlers, so registering again while held would never return.
  SetConsoleCtrlHandler(remove_file_and_end, TRUE);
}

RemoveFileOnSignal::~RemoveFileOnSignal()
{
  ResetEvent(gate);
  doomed_file[0] = L'\0';
  SetEvent(gate);
  SetConsoleCtrlHandler(remove_file_and_end, FALSE);
}

void RemoveFileOnSignal::arm(const std::string &doomed)
{
  ResetEvent(gate);
  const std::optional<std::wstring> native = native_path(doomed);
  if (native && native->size() < std::size(doomed_file)) {
    std::memcpy(doomed_file, native->c_str(), (native->size() + 1) * sizeof(wchar_t));
  }
  SetEvent(gate);
}
