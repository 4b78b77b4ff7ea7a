// The application object: its loop on the main thread routes display events to the windows.
#include "toolkit/interface/BApplication.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "toolkit/app/BMessage.h"
#include "toolkit/interface/BWindow.h"
#include "toolkit/display/DisplayBackend.h"
#include "toolkit/display/QuitSignals.h"
#include "toolkit/drawing/FontEngine.h"
#include "toolkit/support/InterfaceDefs.h"

BApplication* be_app = nullptr;

BApplication::BApplication(const char* signature)
    : BLooper("application"), fSignature(signature ? signature : "") {
  // Finding the fonts takes about as long as SDL's start-up, so the two overlap; but where
  // SDL's start parses a file a character at a time, a second thread would slow every
  // character, and the fonts wait for the display.
  const bool alone = DisplayBackend::Prepare();
  if (!alone) FontEngine::StartLoading();
  fBackend = DisplayBackend::Get();
  if (!fBackend) std::exit(1);  // Get() has said why on standard error
  QuitSignals::Watch();
  if (alone) FontEngine::StartLoading();
  be_app = this;
  // Queued now, so that it is the first thing the loop handles and is counted from here on.
  PostMessage(B_READY_TO_RUN);
}

BApplication::~BApplication() {
  QuitAllWindows();
  DiscardQueue();
  if (be_app == this) be_app = nullptr;
}

thread_id BApplication::Run() {
  BindToThisThread();
  for (;;) {
    DrainQueue();
    if (GetQuitState() != kRunning) break;
    BackendEvent event;
    fBackend->WaitEvent(&event);
    switch (event.kind) {
      case BackendEvent::kWake: break;
      case BackendEvent::kWindowMessage: RouteToWindow(event.window, event.message); break;
      case BackendEvent::kQuit: PostMessage(B_QUIT_REQUESTED); break;
    }
  }
  QuitAllWindows();
  DiscardQueue();
  LoopEnded();
  return thread_id(gettid());
}

void BApplication::DrainQueue() {
  Entry entry;
  while (GetQuitState() == kRunning && TakeEntry(&entry)) RunEntry(entry);
}

void BApplication::ReadyToRun() {}

void BApplication::Quit() {
  // Either way the loop ends at its next turn; WakeLoop gets it there from another thread.
  // Quitting itself, the application is busy until Run returns: its windows are still being
  // deleted.
  BeginQuit(IsLooperThread() ? kQuittingSelf : kQuittingFromOutside);
}

void BApplication::DispatchMessage(BMessage* message, BHandler* handler) {
  switch (message->what) {
    case B_READY_TO_RUN:
      if (!fReadyToRunCalled) {
        fReadyToRunCalled = true;
        ReadyToRun();
      }
      break;
    case kMsgReapWindows: ReapWindows(); break;
    default: BLooper::DispatchMessage(message, handler); break;
  }
}

void BApplication::WakeLoop() { fBackend->Wake(); }

bool BApplication::Counted(const BWindow* window) {
  return window->fListed.load() && window->GetQuitState() == kRunning;
}

int32 BApplication::CountWindows() const {
  std::lock_guard<std::mutex> lock(fWindowsMutex);
  return int32(std::count_if(fWindows.begin(), fWindows.end(), Counted));
}

BWindow* BApplication::WindowAt(int32 index) const {
  std::lock_guard<std::mutex> lock(fWindowsMutex);
  for (BWindow* window : fWindows) {
    if (!Counted(window)) continue;
    if (index-- == 0) return window;
  }
  return nullptr;
}

status_t BApplication::GetAppInfo(app_info* info) const {
  if (!info) return B_BAD_VALUE;
  *info = app_info();
  info->team = team_id(getpid());
  std::snprintf(info->signature, sizeof info->signature, "%s", fSignature.c_str());
  return zv_executable_ref(&info->ref);
}

void BApplication::AddWindow(BWindow* window) {
  std::lock_guard<std::mutex> lock(fWindowsMutex);
  fWindows.push_back(window);
}

void BApplication::RemoveWindow(BWindow* window) {
  std::lock_guard<std::mutex> lock(fWindowsMutex);
  fWindows.erase(std::remove(fWindows.begin(), fWindows.end(), window), fWindows.end());
}

namespace {

bool IsInput(uint32 what) {
  return what == B_MOUSE_DOWN || what == B_MOUSE_UP || what == B_MOUSE_MOVED ||
         what == B_KEY_DOWN || what == B_KEY_UP;
}

}  // namespace

void BApplication::RouteToWindow(int32 backendId, const BMessage& message) {
  // Posting under the registry's mutex: a window leaves the registry before it is deleted.
  std::lock_guard<std::mutex> lock(fWindowsMutex);
  BWindow* target = nullptr;
  bool modalOpen = false;
  for (BWindow* window : fWindows) {
    if (window->BackendId() == backendId) target = window;
    else if (window->Type() == B_MODAL_WINDOW && Counted(window)) modalOpen = true;
  }
  // Behind a modal window the others take no input: queued, it would all be replayed the
  // moment the modal window closed. The close box and redraws still reach them, and wait.
  if (target == nullptr || (modalOpen && IsInput(message.what))) return;
  target->PostInput(message);
}

void BApplication::ReapWindows() {
  std::vector<BWindow*> ended;
  {
    std::lock_guard<std::mutex> lock(fWindowsMutex);
    for (BWindow* window : fWindows)
      if (window->GetQuitState() == kQuittingSelf && window->ThreadEnded()) ended.push_back(window);
  }
  for (BWindow* window : ended) window->EndAndDelete();
}

BWindow* BApplication::NextToEnd(EndStep* step) const {
  std::lock_guard<std::mutex> lock(fWindowsMutex);
  BWindow* neverShown = nullptr;
  bool threadsLeft = false;
  for (BWindow* window : fWindows) {
    if (Counted(window)) {
      *step = kQuitIt;
      return window;
    }
    if (window->GetQuitState() == kQuittingSelf) {
      *step = kEndIt;
      return window;
    }
    if (window->fStarted.load()) threadsLeft = true;
    else if (!neverShown && window->GetQuitState() == kRunning) neverShown = window;
  }
  // Once no window with a thread is left, no window's thread can still be building one: those
  // never shown can go. Left otherwise: a window that another thread is showing, or quitting
  // and deleting, right now.
  *step = fWindows.empty() ? kDone : neverShown && !threadsLeft ? kQuitIt : kWaitForIt;
  return *step == kQuitIt ? neverShown : nullptr;
}

void BApplication::QuitAllWindows() {
  // Windows may open more windows while they end, so this goes on until none is left.
  for (;;) {
    EndStep step;
    BWindow* window = NextToEnd(&step);
    switch (step) {
      case kDone: return;
      case kQuitIt:
        // A refused lock means the window is quitting by itself; it is ended next time round.
        if (window->Lock()) window->Quit();
        break;
      case kEndIt: window->EndAndDelete(); break;
      case kWaitForIt: std::this_thread::yield(); break;
    }
  }
}
