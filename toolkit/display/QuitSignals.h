// SIGINT and SIGTERM turned into a call on a thread of their own, where the kit may act on them.
#pragma once

#include <signal.h>

#include <functional>
#include <thread>

// While one exists, SIGINT and SIGTERM run the orderly end on the signal thread (a signal
// handler may do next to nothing, so it only wakes that thread). The same thread then gives
// that end kEndLimitMs to get the program out; should it still run then (a display that no
// longer answers, a file someone else holds), standard output is flushed and the process ends
// with status 0 there and then: nothing on disk is ever half-written, so nothing is lost. A
// second signal before the program is out kills it the default way. The handlers before are
// put back on destruction, which also calls off a limit still running.
//
// The first one made is the process's: the game makes it as `main` starts, so that a signal is
// handled at any moment. One made while another lives only sets the orderly end to `onSignal`
// for its own lifetime (the SDL backend's, which turns the signal into SDL_QUIT).
//
// The game's own waits for its thread until the display is up (`kOnceWatched`, then Watch()):
// before that there is nothing to end in order, and a signal ends the program at once with
// status 0, from the handler. A process with a second thread has every stdio stream locked
// for each character, and libX11 reads the Compose file a character at a time as SDL starts.
class QuitSignals {
public:
  static constexpr int kEndLimitMs = 500;

  enum Start { kAtOnce, kOnceWatched };

  explicit QuitSignals(std::function<void()> onSignal = nullptr, Start start = kAtOnce);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // Starts the process's signal thread if its instance waits for this; otherwise nothing.
  static void Watch();

private:
  void StartThread();

  bool fOwnsThread = false;
  std::function<void()> fEndBefore;  // the orderly end put back on destruction
  std::thread fThread;
  struct sigaction fOldInt = {};
  struct sigaction fOldTerm = {};
};
