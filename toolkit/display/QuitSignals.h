// SIGINT and SIGTERM turned into a call on a thread of their own, where the kit may act on them.
#pragma once

#include <signal.h>

#include <functional>
#include <thread>

// While one exists, SIGINT and SIGTERM run `onSignal` on the watcher's thread (a signal
// handler may do next to nothing, so it only wakes that thread). A second signal before the
// program is out kills it the default way. The handlers before are put back on destruction.
// One at a time per process.
class QuitSignals {
public:
  explicit QuitSignals(std::function<void()> onSignal);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

private:
  std::thread fWatcher;
  struct sigaction fOldInt = {};
  struct sigaction fOldTerm = {};
};
