// SIGINT and SIGTERM turned into a call on a thread of their own, where the kit may act on them.
#include "toolkit/display/QuitSignals.h"

#include <semaphore.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <utility>

#include "toolkit/storage/StandardOutput.h"

namespace {

sem_t gSignalSemaphore;
volatile sig_atomic_t gSignalCount = 0;

// The orderly end and whether the process's instance is going; guarded by gMutex.
std::mutex gMutex;
std::function<void()> gOrderlyEnd;
bool gStop = false;
bool gOwned = false;
QuitSignals* gWaitingOwner = nullptr;  // the process's instance while its thread waits

// Whether the signal thread runs (or is about to): until then a signal ends the program here.
std::atomic<bool> gWatching{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");

void HandleQuitSignal(int sig) {
  // Before the display is up nothing has been written or shown: the end needs no order.
  if (!gWatching.load()) _exit(0);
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

bool Stopping() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gStop;
}

// The signal thread: waits for a signal, starts the orderly end, and from the signal on waits
// kEndLimitMs for the program to be out (its instance destroyed) before ending it itself. The
// orderly end only posts an event (SDL_PushEvent, on a connection of SDL's own that nothing
// else fills), so it returns at once even while the display does not answer.
void WatchSignals() {
  for (;;) {
    if (sem_wait(&gSignalSemaphore) != 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (Stopping()) return;
    timespec limit;
    clock_gettime(CLOCK_MONOTONIC, &limit);
    limit.tv_sec += QuitSignals::kEndLimitMs / 1000;
    limit.tv_nsec += long(QuitSignals::kEndLimitMs % 1000) * 1000000;
    if (limit.tv_nsec >= 1000000000) {
      limit.tv_sec++;
      limit.tv_nsec -= 1000000000;
    }
    std::function<void()> orderlyEnd;
    {
      std::lock_guard<std::mutex> lock(gMutex);
      orderlyEnd = gOrderlyEnd;
    }
    if (orderlyEnd) orderlyEnd();
    for (;;) {
      if (sem_clockwait(&gSignalSemaphore, CLOCK_MONOTONIC, &limit) == 0) {
        if (Stopping()) return;
        continue;
      }
      if (errno == EINTR) continue;
      if (errno == ETIMEDOUT) EndNow();
      return;
    }
  }
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> onSignal, Start start) {
  {
    std::lock_guard<std::mutex> lock(gMutex);
    fEndBefore = std::exchange(gOrderlyEnd, std::move(onSignal));
    if (gOwned) return;
    gOwned = fOwnsThread = true;
    gStop = false;
    gWaitingOwner = start == kOnceWatched ? this : nullptr;
  }
  sem_init(&gSignalSemaphore, 0, 0);
  gSignalCount = 0;
  gWatching = start == kAtOnce;
  // The handlers first: a signal before the thread runs waits for it in the semaphore.
  struct sigaction action = {};
  action.sa_handler = HandleQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &fOldInt);
  sigaction(SIGTERM, &action, &fOldTerm);
  if (start == kAtOnce) StartThread();
}

void QuitSignals::StartThread() {
  fThread = std::thread(WatchSignals);
}

void QuitSignals::Watch() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gWaitingOwner == nullptr) return;
  // From here on a signal waits in the semaphore for the thread about to run.
  gWatching = true;
  gWaitingOwner->StartThread();
  gWaitingOwner = nullptr;
}

QuitSignals::~QuitSignals() {
  {
    std::lock_guard<std::mutex> lock(gMutex);
    gOrderlyEnd = std::move(fEndBefore);
    if (!fOwnsThread) return;
  }
  sigaction(SIGINT, &fOldInt, nullptr);
  sigaction(SIGTERM, &fOldTerm, nullptr);
  {
    std::lock_guard<std::mutex> lock(gMutex);
    gStop = true;
    gWaitingOwner = nullptr;
  }
  // The limit stays armed while the thread may still be in the orderly end.
  sem_post(&gSignalSemaphore);
  if (fThread.joinable()) fThread.join();
  sem_destroy(&gSignalSemaphore);
  std::lock_guard<std::mutex> lock(gMutex);
  gOwned = false;
}
