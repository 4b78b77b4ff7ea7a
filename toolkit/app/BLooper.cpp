// A message queue with a thread that hands each message to its handler, and a recursive lock.
#include "toolkit/app/BLooper.h"

#include <malloc.h>

#include <algorithm>

#include "toolkit/app/BMessage.h"
#include "toolkit/support/InterfaceDefs.h"

namespace {

thread_local BLooper* sThreadLooper = nullptr;

// A queue that has held this many entries since the last trim (a burst of input the looper
// could not keep up with) leaves its messages' memory free but resident in the heap, which
// keeps its peak: once the queue is empty again, that memory is given back to the system.
constexpr size_t kTrimAfterPeak = 1024;

}  // namespace

BLooper::BLooper(const char* name) : BHandler(name) { SetLooper(this); }

BLooper::~BLooper() {
  DiscardQueue();
  std::lock_guard<std::mutex> lock(fMutex);
  fInHand = fParked = false;
  fLoopEnded = true;
  ReportActivity();
}

void BLooper::ReportActivity() {
  const bool busy = !fParked && (fInHand || !fQueue.empty() ||
                                 (fQuitState.load() == kQuittingSelf && !fLoopEnded));
  fActivity.Update(this, busy);
}

status_t BLooper::PostMessage(uint32 what) {
  Entry entry;
  entry.message = std::make_unique<BMessage>(what);
  return Enqueue(std::move(entry));
}

status_t BLooper::PostMessage(BMessage* message) {
  if (!message) return B_BAD_VALUE;
  Entry entry;
  entry.message = std::make_unique<BMessage>(*message);
  return Enqueue(std::move(entry));
}

status_t BLooper::PostTask(std::function<void()> task) {
  if (!task) return B_BAD_VALUE;
  Entry entry;
  entry.task = std::move(task);
  return Enqueue(std::move(entry));
}

status_t BLooper::Enqueue(Entry entry) {
  {
    std::lock_guard<std::mutex> lock(fMutex);
    if (fQuitState.load() != kRunning) return B_BAD_VALUE;
    fQueue.push_back(std::move(entry));
    fQueuePeak = std::max(fQueuePeak, fQueue.size());
    ReportActivity();
    // Still under the mutex: once it is released, the entry may make the looper quit and be
    // deleted before this call returns.
    fQueueChanged.notify_all();
    WakeLoop();
  }
  return B_OK;
}

bool BLooper::WaitForEntry(Entry* entry) {
  std::unique_lock<std::mutex> lock(fMutex);
  fQueueChanged.wait(lock, [this] { return !fQueue.empty() || fQuitState.load() != kRunning; });
  if (fQuitState.load() != kRunning) return false;
  *entry = std::move(fQueue.front());
  fQueue.pop_front();
  fInHand = true;
  return true;
}

bool BLooper::TakeEntry(Entry* entry) {
  std::lock_guard<std::mutex> lock(fMutex);
  if (fQueue.empty()) return false;
  *entry = std::move(fQueue.front());
  fQueue.pop_front();
  fInHand = true;
  return true;
}

status_t BLooper::EnqueueCoalescing(const BMessage& message,
                                    bool (*supersedes)(const BMessage& queued,
                                                       const BMessage& message)) {
  {
    std::lock_guard<std::mutex> lock(fMutex);
    if (fQuitState.load() != kRunning) return B_BAD_VALUE;
    if (!fQueue.empty() && fQueue.back().message && supersedes(*fQueue.back().message, message)) {
      *fQueue.back().message = message;
      return B_OK;
    }
  }
  Entry entry;
  entry.message = std::make_unique<BMessage>(message);
  return Enqueue(std::move(entry));
}

void BLooper::EndEntry() {
  {
    std::lock_guard<std::mutex> lock(fMutex);
    const bool trim = fQueue.empty() && fQueuePeak >= kTrimAfterPeak;
    if (!trim) {
      fInHand = false;
      ReportActivity();
      return;
    }
    fQueuePeak = 0;
    // The queue's own bookkeeping goes too: a deque keeps the index of its largest size.
    std::deque<Entry>().swap(fQueue);
  }
  // Still busy meanwhile, so that nobody sees the looper idle before the memory is back.
  malloc_trim(0);
  std::lock_guard<std::mutex> lock(fMutex);
  fInHand = false;
  ReportActivity();
}

bool BLooper::RunEntry(Entry& entry) {
  if (!Lock()) {
    EndEntry();
    return false;
  }
  fDispatching = true;
  fCurrentMessage = entry.message.get();
  if (entry.task) {
    entry.task();
  } else if (entry.message) {
    DispatchMessage(entry.message.get(), this);
  }
  fCurrentMessage = nullptr;
  fDispatching = false;
  AfterDispatch();
  Unlock();
  EndEntry();
  return fQuitState.load() == kRunning;
}

void BLooper::DiscardQueue() {
  std::deque<Entry> dropped;
  {
    std::lock_guard<std::mutex> lock(fMutex);
    dropped.swap(fQueue);
    ReportActivity();
  }
}

void BLooper::DispatchMessage(BMessage* message, BHandler* handler) {
  if (message->what == B_QUIT_REQUESTED) {
    if (QuitRequested()) Quit();
    return;
  }
  (handler ? handler : this)->MessageReceived(message);
}

void BLooper::MessageReceived(BMessage* message) { BHandler::MessageReceived(message); }

bool BLooper::QuitRequested() { return true; }

void BLooper::Quit() { BeginQuit(IsLooperThread() ? kQuittingSelf : kQuittingFromOutside); }

bool BLooper::Lock() {
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock<std::mutex> lock(fMutex);
  if (fOwner == self) {
    ++fLockCount;
    return true;
  }
  for (;;) {
    if (fQuitState.load() != kRunning) return false;
    if (fOwner == std::thread::id()) break;
    fLockReleased.wait(lock);
  }
  fOwner = self;
  fLockCount = 1;
  return true;
}

void BLooper::Unlock() {
  std::lock_guard<std::mutex> lock(fMutex);
  if (fOwner != std::this_thread::get_id() || fLockCount == 0) return;
  if (--fLockCount > 0) return;
  fOwner = std::thread::id();
  // Under the mutex, like every notification here: the looper may be gone once it is free.
  fLockReleased.notify_all();
}

bool BLooper::IsLocked() const {
  std::lock_guard<std::mutex> lock(fMutex);
  return fOwner == std::this_thread::get_id();
}

int32 BLooper::CountLocks() const {
  std::lock_guard<std::mutex> lock(fMutex);
  return fOwner == std::thread::id() ? 0 : fLockCount;
}

int32 BLooper::ReleaseAllLocks() {
  std::lock_guard<std::mutex> lock(fMutex);
  if (fOwner != std::this_thread::get_id()) return 0;
  const int32 count = fLockCount;
  fLockCount = 0;
  fOwner = std::thread::id();
  fLockReleased.notify_all();
  return count;
}

void BLooper::RetakeLocks(int32 count) {
  if (count <= 0) return;
  std::unique_lock<std::mutex> lock(fMutex);
  fLockReleased.wait(lock, [this] { return fOwner == std::thread::id(); });
  fOwner = std::this_thread::get_id();
  fLockCount = count;
}

bool BLooper::BeginQuit(QuitState how) {
  std::lock_guard<std::mutex> lock(fMutex);
  if (fQuitState.load() != kRunning) return false;
  fQuitState.store(how);
  UnparkLocked();
  ReportActivity();
  fQueueChanged.notify_all();
  fLockReleased.notify_all();
  WakeLoop();
  return true;
}

void BLooper::ParkLocked() {
  fParked = true;
  ReportActivity();
}

void BLooper::UnparkLocked() {
  fParked = false;
  ReportActivity();
}

bool BLooper::WaitParked(const std::function<bool()>& done) {
  const int32 locks = ReleaseAllLocks();
  bool finished;
  {
    std::unique_lock<std::mutex> lock(fMutex);
    for (;;) {
      finished = done();
      if (finished || fQuitState.load() != kRunning) break;
      ParkLocked();
      fQueueChanged.wait(lock);
    }
    UnparkLocked();
  }
  RetakeLocks(locks);
  return finished;
}

void BLooper::Park() {
  std::lock_guard<std::mutex> lock(fMutex);
  ParkLocked();
}

void BLooper::Wake() {
  std::lock_guard<std::mutex> lock(fMutex);
  // Busy again at once, so that nobody sees the program idle before this looper resumes.
  UnparkLocked();
  fQueueChanged.notify_all();
}

void BLooper::BindToThisThread() {
  fLooperThread.store(std::this_thread::get_id());
  sThreadLooper = this;
}

void BLooper::LoopEnded() {
  std::lock_guard<std::mutex> lock(fMutex);
  fLoopEnded = true;
  ReportActivity();
}

bool BLooper::IsLooperThread() const { return fLooperThread.load() == std::this_thread::get_id(); }

BLooper* BLooper::LooperForThread() { return sThreadLooper; }
