// SIGINT and SIGTERM turned into a call on a thread of their own, where the kit may act on them.
#pragma once

#include <signal.h>

#include <functional>
#include <thread>

// While one exists, SIGINT and SIGTERM run `onSignal` on the watcher's thread (a signal
// handler may do next to nothing, so it only wakes that thread). The orderly end that the call
// starts has kEndLimitMs to get the program out; should it still run then (a display that no
// longer answers, a file someone else holds), standard output is flushed and the process ends
// with status 0 there and then: nothing on disk is ever half-written, so nothing is lost. A
// second signal before the program is out kills it the default way. The handlers before are
// put back on destruction, which also calls off a limit still running. One at a time per
// process.
class QuitSignals {
public:
  static constexpr int kEndLimitMs = 500;

  explicit QuitSignals(std::function<void()> onSignal);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

private:
  std::thread fWatcher;
  std::thread fLimit;
  struct sigaction fOldInt = {};
  struct sigaction fOldTerm = {};
};
