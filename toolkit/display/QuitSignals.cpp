// SIGINT and SIGTERM turned into a call on a thread of their own, where the kit may act on them.
#include "toolkit/display/QuitSignals.h"

#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <utility>

namespace {

sem_t gSignalSemaphore;
std::atomic<bool> gSignalWatcherStop{false};
volatile sig_atomic_t gSignalCount = 0;

void HandleQuitSignal(int sig) {
  // A second signal means the program did not get out in time: let it die the default way.
  if (++gSignalCount >= 2) {
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  sem_post(&gSignalSemaphore);
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> onSignal) {
  sem_init(&gSignalSemaphore, 0, 0);
  gSignalWatcherStop = false;
  gSignalCount = 0;
  fWatcher = std::thread([onSignal = std::move(onSignal)] {
    for (;;) {
      if (sem_wait(&gSignalSemaphore) != 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (gSignalWatcherStop) return;
      onSignal();
    }
  });
  struct sigaction action = {};
  action.sa_handler = HandleQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &fOldInt);
  sigaction(SIGTERM, &action, &fOldTerm);
}

QuitSignals::~QuitSignals() {
  sigaction(SIGINT, &fOldInt, nullptr);
  sigaction(SIGTERM, &fOldTerm, nullptr);
  gSignalWatcherStop = true;
  sem_post(&gSignalSemaphore);
  fWatcher.join();
  sem_destroy(&gSignalSemaphore);
}
