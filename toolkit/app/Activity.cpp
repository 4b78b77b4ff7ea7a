// Counts the work that loopers and the headless display have queued or in hand.
#include "toolkit/app/Activity.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

std::atomic<int64> sPending{0};
std::mutex sMutex;
std::condition_variable sIdle;

}  // namespace

void Activity::Begin(int32 count) { sPending.fetch_add(count); }

void Activity::End(int32 count) {
  if (sPending.fetch_sub(count) == count) {
    // Taking the mutex orders this wake-up after a waiter's check of the count.
    std::lock_guard<std::mutex> lock(sMutex);
    sIdle.notify_all();
  }
}

void Activity::WaitIdle() {
  std::unique_lock<std::mutex> lock(sMutex);
  sIdle.wait(lock, [] { return sPending.load() == 0; });
}

int64 Activity::Pending() { return sPending.load(); }
