// SIGINT and SIGTERM turned into a call on a thread of their own, where the kit may act on them.
#include "toolkit/display/QuitSignals.h"

#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <utility>

#include "toolkit/storage/StandardOutput.h"

namespace {

sem_t gSignalSemaphore;
std::atomic<bool> gSignalWatcherStop{false};
volatile sig_atomic_t gSignalCount = 0;

// The end's limit: armed by the first signal, called off by the destructor.
std::mutex gLimitMutex;
std::condition_variable gLimitChanged;
bool gLimitArmed = false;
bool gLimitOff = false;

void HandleQuitSignal(int sig) {
  // A second signal means the program did not get out in time: let it die the default way.
  if (++gSignalCount >= 2) {
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  sem_post(&gSignalSemaphore);
}

// The trace lines on standard output are a contract: they go out whole before the end, as far
// as a reader takes them, and a reader that stopped reading must not keep the program alive
// either. Nothing else writes standard output through stdio, which is flushed all the same.
[[noreturn]] void EndNow() {
  StandardOutput::Finish();
  for (int tries = 0; tries < 100; tries++) {
    if (ftrylockfile(stdout) == 0) {
      fflush_unlocked(stdout);
      break;
    }
    usleep(1000);
  }
  _exit(0);
}

void WatchTheLimit() {
  std::unique_lock<std::mutex> lock(gLimitMutex);
  gLimitChanged.wait(lock, [] { return gLimitArmed || gLimitOff; });
  if (gLimitOff) return;
  if (gLimitChanged.wait_for(lock, std::chrono::milliseconds(QuitSignals::kEndLimitMs),
                             [] { return gLimitOff; }))
    return;
  lock.unlock();
  EndNow();
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> onSignal) {
  sem_init(&gSignalSemaphore, 0, 0);
  gSignalWatcherStop = false;
  gSignalCount = 0;
  {
    std::lock_guard<std::mutex> lock(gLimitMutex);
    gLimitArmed = false;
    gLimitOff = false;
  }
  fLimit = std::thread(WatchTheLimit);
  fWatcher = std::thread([onSignal = std::move(onSignal)] {
    for (;;) {
      if (sem_wait(&gSignalSemaphore) != 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (gSignalWatcherStop) return;
      // Armed first: the call itself may be what waits on a display that no longer answers.
      {
        std::lock_guard<std::mutex> lock(gLimitMutex);
        gLimitArmed = true;
      }
      gLimitChanged.notify_all();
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
  // The limit stays armed while the watcher may still be stuck in its call.
  fWatcher.join();
  {
    std::lock_guard<std::mutex> lock(gLimitMutex);
    gLimitOff = true;
  }
  gLimitChanged.notify_all();
  fLimit.join();
  sem_destroy(&gSignalSemaphore);
}
