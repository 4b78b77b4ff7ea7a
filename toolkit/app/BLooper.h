// A message queue with a thread that hands each message to its handler, and a recursive lock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "toolkit/app/ActivityObserver.h"
#include "toolkit/app/BHandler.h"
#include "toolkit/support/SupportDefs.h"

class BMessage;

// A looper's thread takes its lock around every message it dispatches (and the update after
// it), so any other thread that holds the lock knows that no handler of the looper is running.
// That is not the same as between messages: a handler that waits for another window
// (WaitParked, as BAlert::Go does from MessageReceived) gives the lock up in the middle of its
// message and takes it back before it goes on, so a holder may find that message half done.
// The lock is recursive and belongs to a thread. PostMessage may be called from any thread and never blocks on the lock. Once a
// queue that a burst made long (1,024 entries) is empty again, the looper gives the heap's
// free memory back to the system before it counts as idle.
class BLooper : public BHandler {
public:
  explicit BLooper(const char* name = nullptr);
  ~BLooper() override;

  // Queues a message with this code alone. B_BAD_VALUE once the looper is quitting.
  status_t PostMessage(uint32 what);
  // Queues a copy; the caller keeps `message`.
  status_t PostMessage(BMessage* message);
  // Queues a function to run on the looper's thread, with the lock held, in queue order.
  status_t PostTask(std::function<void()> task);

  // Called on the looper's thread, locked, for each message. B_QUIT_REQUESTED asks
  // QuitRequested() and quits on true; every other message goes to handler->MessageReceived.
  virtual void DispatchMessage(BMessage* message, BHandler* handler);
  void MessageReceived(BMessage* message) override;
  virtual bool QuitRequested();
  virtual void Quit();

  // False when the looper is quitting (and the caller does not hold the lock already).
  bool Lock();
  void Unlock();
  // True when the calling thread holds the lock.
  bool IsLocked() const;
  int32 CountLocks() const;

  // The message being dispatched, for hooks that want its fields; null between messages.
  BMessage* CurrentMessage() const { return fCurrentMessage; }
  // True on the looper's own thread.
  bool IsLooperThread() const;
  // The looper whose thread is the calling thread, or null.
  static BLooper* LooperForThread();

protected:
  enum QuitState { kRunning, kQuittingSelf, kQuittingFromOutside };

  // A queued message or task; neither means "just run AfterDispatch" (a window's update).
  struct Entry {
    std::unique_ptr<BMessage> message;
    std::function<void()> task;
  };

  status_t Enqueue(Entry entry);
  // Queues `message`, or puts it in the place of the newest queued entry when that is a
  // message `supersedes(newest, message)` says it makes pointless.
  status_t EnqueueCoalescing(const BMessage& message,
                             bool (*supersedes)(const BMessage& queued, const BMessage& message));
  // Called with fMutex held after an entry was queued or a quit began: the application wakes
  // its display backend; a window's thread is already woken by the condition variable.
  virtual void WakeLoop() {}
  // Blocks until an entry arrives (true) or the looper quits (false). A taken entry is in
  // hand until RunEntry is done with it.
  bool WaitForEntry(Entry* entry);
  // Takes an entry if there is one; never blocks.
  bool TakeEntry(Entry* entry);
  // Locks, dispatches, runs AfterDispatch, unlocks. False when the looper should stop: the
  // lock was refused or the looper is quitting.
  bool RunEntry(Entry& entry);
  // Runs on the looper's thread after each entry, still locked (a window paints here).
  virtual void AfterDispatch() {}
  bool InDispatch() const { return fDispatching; }
  // Drops whatever is still queued.
  void DiscardQueue();

  QuitState GetQuitState() const { return fQuitState.load(); }
  // Marks the looper quitting and wakes everything waiting on it; false if it was already.
  bool BeginQuit(QuitState how);
  // Gives up every lock count the calling thread holds; returns how many.
  int32 ReleaseAllLocks();
  // Takes the lock back with `count` counts, even while quitting (after ReleaseAllLocks).
  void RetakeLocks(int32 count);
  // Sleeps on the looper's thread, outside the lock, until `done()` holds or the looper quits:
  // every count of the lock is given up, mid-message, and taken back before it returns.
  // Meanwhile the looper is not busy, whatever it holds. `done` is evaluated with fMutex
  // held; whoever changes what it reads calls Wake().
  bool WaitParked(const std::function<bool()>& done);
  // Parks a looper that has no thread yet; Wake() makes it busy again if it has work.
  void Park();
  void Wake();
  // Records the calling thread as the looper's thread.
  void BindToThisThread();
  // Called by the looper's thread when its loop is over: a looper quitting itself is busy
  // until then (a window until the application has been asked to delete it).
  void LoopEnded();

  mutable std::mutex fMutex;  // guards the queue, the lock's owner and count

private:
  void ParkLocked();
  void UnparkLocked();
  void EndEntry();
  // Tells the activity observer whether the looper is busy now. fMutex held.
  void ReportActivity();

  std::condition_variable fQueueChanged;
  std::condition_variable fLockReleased;
  std::deque<Entry> fQueue;
  size_t fQueuePeak = 0;  // the most entries queued since the queue was last empty
  std::thread::id fOwner;
  int32 fLockCount = 0;
  std::atomic<QuitState> fQuitState{kRunning};
  std::atomic<std::thread::id> fLooperThread{};
  BMessage* fCurrentMessage = nullptr;
  // Guarded by fMutex.
  bool fInHand = false;  // an entry is taken and not yet done with
  bool fParked = false;
  bool fLoopEnded = false;
  ActivityReport fActivity;
  bool fDispatching = false;
};
