// The hint's search on a thread of its own, so that the window never waits for it.
#include "app/HintWorker.h"

#include "app/MessageCodes.h"
#include "toolkit/app/BLooper.h"

namespace {

// The answer's fields, written and read only here.
constexpr const char* kTicket = "ticket";
constexpr const char* kColumn = "column";
constexpr const char* kRow = "row";

}  // namespace

HintWorker::HintWorker(BLooper* target) : fTarget(target) { fBudget.threads = HintThreads(); }

HintWorker::~HintWorker() {
  {
    std::lock_guard<std::mutex> lock(fMutex);
    fStopping = true;
    fRequest.reset();
    fCancel = true;
  }
  fWake.notify_one();
  if (fThread.joinable()) fThread.join();
  std::lock_guard<std::mutex> lock(fMutex);
  fSearching = false;
  Report();
}

void HintWorker::SetBudget(const HintBudget& budget) {
  std::lock_guard<std::mutex> lock(fMutex);
  fBudget = budget;
}

void HintWorker::Ask(const SearchBoard& board) {
  {
    std::lock_guard<std::mutex> lock(fMutex);
    fPending = ++fTickets;
    fRequest = Request{board, fBudget, fPending};
    // Stops a search for an older ask; the worker clears it as it takes this one up.
    fCancel = true;
    if (!fThread.joinable()) fThread = std::thread([this] { Run(); });
    Report();
  }
  fWake.notify_one();
}

void HintWorker::Cancel() {
  std::lock_guard<std::mutex> lock(fMutex);
  if (fPending == 0) return;
  fPending = 0;
  fRequest.reset();
  if (fSearching) fCancel = true;
  Report();
}

bool HintWorker::Take(const BMessage* message, int* column, int* row) {
  int32 ticket = 0;
  int32 c = 0;
  int32 r = 0;
  if (message->FindInt32(kTicket, &ticket) != B_OK || message->FindInt32(kColumn, &c) != B_OK ||
      message->FindInt32(kRow, &r) != B_OK)
    return false;
  std::lock_guard<std::mutex> lock(fMutex);
  if (ticket == 0 || ticket != fPending) return false;
  fPending = 0;
  *column = c;
  *row = r;
  return true;
}

void HintWorker::WaitUntilTaken() {
  std::unique_lock<std::mutex> lock(fMutex);
  fTakenUp.wait(lock, [this] { return !fRequest.has_value(); });
}

BMessage HintWorker::Answer(int32 ticket, int column, int row) {
  BMessage answer(kMsgHintFound);
  answer.AddInt32(kTicket, ticket);
  answer.AddInt32(kColumn, column);
  answer.AddInt32(kRow, row);
  return answer;
}

void HintWorker::Run() {
  // Lives on this thread alone, with the line it keeps from one hint to the next.
  HintSearch search;
  std::unique_lock<std::mutex> lock(fMutex);
  for (;;) {
    fWake.wait(lock, [this] { return fStopping || fRequest.has_value(); });
    if (fStopping) break;
    const Request request = *fRequest;
    fRequest.reset();
    fSearching = true;
    fCancel = false;
    fTakenUp.notify_all();
    lock.unlock();

    const Hint hint = search.Find(request.board, request.budget, &fCancel);
    if (hint.found && !fCancel.load()) {
      BMessage answer = Answer(request.ticket, hint.column, hint.row);
      // Refused once the window is quitting, which is as good as dropped.
      fTarget->PostMessage(&answer);
    }

    lock.lock();
    fSearching = false;
    // An answer posted keeps the window busy from here, so nothing looks idle in between.
    Report();
  }
}

void HintWorker::Report() { fActivity.Update(this, fRequest.has_value() || fSearching); }
