#ifndef WENDREL_SIGNALS_H
#define WENDREL_SIGNALS_H

#include <memory>
#include <string>

namespace wendrel::sys {

// A port provides: ignoring the signal of an exceeded file size limit, and
// the signals that end a process from outside (interrupt, terminate, hang
// up), held back for a while and then caught by a handler that removes one
// file by a name it holds in static storage.

// From now on a file size limit fails the write instead of ending the process.
void ignore_file_size_limit_signal();

// Holds the ending signals from its creation, when asked to, until arm() or
// its end; once armed, such a signal removes one file and then ends the
// process as it would have. A signal ignored from the start (nohup) stays
// ignored. Its end puts back the handlers and the signal mask found.
class RemoveFileOnSignal {
public:
  explicit RemoveFileOnSignal(bool hold);
  ~RemoveFileOnSignal();
  RemoveFileOnSignal(const RemoveFileOnSignal &) = delete;
  RemoveFileOnSignal &operator=(const RemoveFileOnSignal &) = delete;

  // doomed: the file to remove; a name too long for the handler's storage
  // removes nothing. Lets held signals come.
  void arm(const std::string &doomed);

private:
  struct State;
  std::unique_ptr<State> state_;
};

} // namespace wendrel::sys

#endif
