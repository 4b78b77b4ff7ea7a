// The hint's search on a thread of its own, so that the window never waits for it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/search/HintSearch.h"
#include "engine/search/SearchBoard.h"
#include "toolkit/app/ActivityObserver.h"
#include "toolkit/app/BMessage.h"
#include "toolkit/support/SupportDefs.h"

class BLooper;

// One search thread, started by the first Ask and kept for the window's life, so the search's
// best line carries over from one hint to the next; the search's other threads, HintThreads()
// less this one, live only within each hint. Answers go to `target` as kMsgHintFound,
// each with the ticket of the ask it answers; only the ask still pending is taken.
//
// Ask, Cancel and Take belong to the target's thread; SetBudget needs only that thread's lock. The worker takes fMutex for the ask
// slot and its own state, never while posting; the target's queue lock is only ever taken
// inside PostMessage, with fMutex released. The destructor cancels and joins, which takes at
// most one playout: the owner destroys the worker before `target` is gone.
class HintWorker {
public:
  explicit HintWorker(BLooper* target);
  ~HintWorker();

  HintWorker(const HintWorker&) = delete;
  HintWorker& operator=(const HintWorker&) = delete;

  // For the asks to come; the default is the game's 100 ms on HintThreads() threads.
  void SetBudget(const HintBudget& budget);

  // Searches `board`; whatever was pending before is dropped.
  void Ask(const SearchBoard& board);
  // Drops the pending ask: a search under way stops within one playout, and an answer
  // already posted is refused by Take.
  void Cancel();
  // True, with the cell to press, when `message` answers the pending ask, which is then done.
  bool Take(const BMessage* message, int* column, int* row);

  // Returns once the worker has taken up the ask it was given, or has none: a test's way to
  // know that a search is under way. Any thread.
  void WaitUntilTaken();

  // The answer to the ask of `ticket` (1 for the first ask, and so on): press this cell.
  static BMessage Answer(int32 ticket, int column, int row);

private:
  struct Request {
    SearchBoard board;
    HintBudget budget;
    int32 ticket;
  };

  void Run();
  // Under fMutex: tells the activity observer whether an ask is waiting or being searched.
  void Report();

  BLooper* const fTarget;
  std::mutex fMutex;
  std::condition_variable fWake;     // the worker waits on it for an ask or the end
  std::condition_variable fTakenUp;  // the worker took up an ask
  // Guarded by fMutex.
  HintBudget fBudget;
  std::optional<Request> fRequest;  // asked and not yet taken up by the worker
  int32 fPending = 0;               // the ticket still wanted; 0 for none
  int32 fTickets = 0;
  bool fSearching = false;
  bool fStopping = false;
  ActivityReport fActivity;
  // Set under fMutex; read by the search without it.
  std::atomic<bool> fCancel{false};
  std::thread fThread;
};
