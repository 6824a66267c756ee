/*
 * Removes one unfinished file when an ending signal arrives. The constructor can block the
 * signals, arm() stores the name, installs the handler and restores the mask, and the destructor
 * undoes the handlers. The name sits in one static buffer, so two armed objects cannot be live at
 * once.
 */
#include "apps/http/wendrel/sys/signals.h"

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iterator>

namespace wendrel::sys {

void ignore_file_size_limit_signal()
{
  std::signal(SIGXFSZ, SIG_IGN);
}

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the signal handler: set only while the signals are blocked.
char doomed_file[4096];

extern "C" void remove_file_and_end(int sig)
{
  // An empty name means there is nothing to remove; unlink may be called from a signal handler.
  if (doomed_file[0] != '\0') {
    unlink(doomed_file);
  }
  // Ends the process as the signal would have, once the handler returns.
  signal(sig, SIG_DFL);
  raise(sig);
}

} // namespace

struct RemoveFileOnSignal::State {
  sigset_t set;
  sigset_t before;
  struct sigaction old[std::size(kEndingSignals)];
  bool armed = false;
};

RemoveFileOnSignal::RemoveFileOnSignal(bool hold) : state_(std::make_unique<State>())
{
  sigemptyset(&state_->set);
  for (int sig : kEndingSignals) {
    sigaddset(&state_->set, sig);
  }
  // With a null set the mask stays unchanged and is just saved in before.
  sigprocmask(SIG_BLOCK, hold ? &state_->set : nullptr, &state_->before);
}

RemoveFileOnSignal::~RemoveFileOnSignal()
{
  // Blocked again, so that no signal is handled while the handlers and the name are being taken
  // down.
  sigprocmask(SIG_BLOCK, &state_->set, nullptr);
  if (state_->armed) {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], &state_->old[i], nullptr);
    }
  }
  doomed_file[0] = '\0';
  sigprocmask(SIG_SETMASK, &state_->before, nullptr);
}

void RemoveFileOnSignal::arm(const std::string &doomed)
{
  if (doomed.size() < sizeof doomed_file) {
    std::memcpy(doomed_file, doomed.c_str(), doomed.size() + 1);
  }
  struct sigaction action {};
  action.sa_handler = remove_file_and_end;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    // Saved before the change, both to spot an ignored signal and for the destructor to put back.
    sigaction(kEndingSignals[i], nullptr, &state_->old[i]);
    if (state_->old[i].sa_handler != SIG_IGN) {
      sigaction(kEndingSignals[i], &action, nullptr);
    }
  }
  state_->armed = true;
  // A signal held since the constructor is delivered here, with the handler and name already in
  // place.
  sigprocmask(SIG_SETMASK, &state_->before, nullptr);
}

} // namespace wendrel::sys
