// A window: a looper with a thread of its own, the views it owns and their updates.
#include "toolkit/interface/BWindow.h"

#include <algorithm>
#include <cstring>

#include "toolkit/interface/BApplication.h"
#include "toolkit/interface/BMenuBar.h"
#include "toolkit/app/BMessage.h"
#include "toolkit/interface/BView.h"
#include "toolkit/interface/Shortcut.h"
#include "toolkit/display/DisplayBackend.h"

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32 workspace)
    : BLooper(title),
      fFrame(frame),
      fTitle(title ? title : ""),
      fType(type),
      fFlags(flags),
      fWorkspace(workspace) {
  fBackend = be_app ? be_app->Backend() : DisplayBackend::Get();
  if (fBackend) fBackendId = fBackend->OpenWindow(fTitle.c_str(), frame, flags);
  if (be_app) be_app->AddWindow(this);
  // Until Show() starts the thread nothing queued here can be handled, so none of it keeps
  // the program from counting as idle.
  Park();
}

BWindow::~BWindow() {
  // EndAndDelete has taken the thread and joined it; the quit has released every lock.
  if (be_app) be_app->RemoveWindow(this);
  fFocus = fPressed = fUnderPointer = fMouseTarget = fKeyTarget = fOverlayView = nullptr;
  fKeyMenuBar = nullptr;
  std::vector<BView*> children;
  children.swap(fChildren);
  for (BView* child : children) {
    child->DetachFromWindow();
    child->fParent = nullptr;
    delete child;
  }
  if (fBackend && fBackendId >= 0) fBackend->CloseWindow(fBackendId);
  DiscardQueue();
}

void BWindow::Show() {
  const bool nowShown = fHideCount > 0 && --fHideCount == 0;
  const bool first = !fStarted.exchange(true);
  if (first) StartThread();
  if (nowShown) {
    // The display may map the window right here; the thread has nothing to paint until the
    // update below, so the two do not compete.
    if (fBackend) fBackend->ShowWindow(fBackendId, true);
    fUpdatePending = false;
    RequestUpdate();
  }
  // Counted by the application from here on. Before, the window may still be under
  // construction on this thread, and another thread must not make it quit meanwhile.
  if (first) fListed.store(true);
}

void BWindow::Hide() {
  if (++fHideCount == 1 && fBackend) fBackend->ShowWindow(fBackendId, false);
}

void BWindow::StartThread() {
  {
    std::lock_guard<std::mutex> lock(fMutex);
    fThread = std::thread([this] { Loop(); });
  }
  Wake();
}

void BWindow::Loop() {
  {
    // Wait until StartThread has stored fThread.
    std::lock_guard<std::mutex> lock(fMutex);
  }
  BindToThisThread();
  Entry entry;
  while (WaitForEntry(&entry)) {
    if (!RunEntry(entry)) break;
  }
  DiscardQueue();
  if (GetQuitState() == kQuittingSelf) {
    {
      std::lock_guard<std::mutex> lock(fMutex);
      fThreadEnded = true;
    }
    // The application ends the window on the main thread, as it would any other (EndAndDelete).
    if (be_app) be_app->PostMessage(BApplication::kMsgReapWindows);
  }
  // Otherwise the thread that quit us ends us.
  LoopEnded();
}

bool BWindow::ThreadEnded() const {
  std::lock_guard<std::mutex> lock(fMutex);
  return fThreadEnded;
}

std::thread BWindow::TakeThread() {
  std::lock_guard<std::mutex> lock(fMutex);
  return std::move(fThread);
}

void BWindow::Quit() {
  if (IsLooperThread()) {
    // A thread cannot join itself: the loop ends after this message, and the application
    // ends the window on the main thread.
    BeginQuit(kQuittingSelf);
    return;
  }
  const bool first = BeginQuit(kQuittingFromOutside);
  ReleaseAllLocks();
  if (first) EndAndDelete();  // else whoever began the quit finishes it
}

void BWindow::EndAndDelete() {
  // A window never shown has no thread; the others have left their loop or are leaving it.
  std::thread thread = TakeThread();
  if (thread.joinable()) thread.join();
  delete this;
}

bool BWindow::QuitRequested() { return true; }

void BWindow::DispatchMessage(BMessage* message, BHandler* handler) {
  switch (message->what) {
    case B_MOUSE_DOWN:
    case B_MOUSE_UP:
    case B_MOUSE_MOVED: HandleMouse(message); break;
    case B_KEY_DOWN: HandleKey(message); break;
    case B_KEY_UP: break;
    case kMsgRedrawWindow: RequestUpdate(); break;
    default: BLooper::DispatchMessage(message, handler); break;
  }
}

void BWindow::MessageReceived(BMessage*) {}

void BWindow::AddChild(BView* child, BView* before) {
  if (!child || child->fParent || child->fWindow) return;
  auto at = std::find(fChildren.begin(), fChildren.end(), before);
  fChildren.insert(at, child);
  child->AttachTo(this);
  child->CallAllAttached();
  RequestUpdate();
}

bool BWindow::RemoveChild(BView* child) {
  auto it = std::find(fChildren.begin(), fChildren.end(), child);
  if (it == fChildren.end()) return false;
  ForgetView(child);
  child->DetachFromWindow();
  fChildren.erase(std::find(fChildren.begin(), fChildren.end(), child));
  RequestUpdate();
  return true;
}

BView* BWindow::ChildAt(int32 index) const {
  if (index < 0 || index >= CountChildren()) return nullptr;
  return fChildren[size_t(index)];
}

BView* BWindow::FindView(const char* name) const {
  for (BView* child : fChildren) {
    if (std::strcmp(child->Name(), name ? name : "") == 0) return child;
    if (BView* found = child->FindView(name)) return found;
  }
  return nullptr;
}

BRect BWindow::Bounds() const { return BRect(0, 0, fFrame.Width(), fFrame.Height()); }

void BWindow::SetTitle(const char* title) {
  fTitle = title ? title : "";
  SetName(fTitle.c_str());
  if (fBackend) fBackend->SetTitle(fBackendId, fTitle.c_str());
}

void BWindow::SetIcon(const Canvas& icon) {
  if (fBackend && fBackendId >= 0)
    fBackend->SetIcon(fBackendId, icon.Bits(), icon.Width(), icon.Height());
}

void BWindow::Invalidate() { RequestUpdate(); }

void BWindow::Invalidate(BRect rect) { RequestUpdate(rect); }

void BWindow::RequestUpdate() { RequestUpdate(Bounds()); }

void BWindow::RequestUpdate(BRect rect) {
  // What is being painted shows the state of now; asking again from a Draw would repaint
  // for ever.
  if (fPainting) return;
  fDirty.Include(rect & Bounds());
  if (fUpdatePending) return;
  fUpdatePending = true;
  // Inside a message on our own thread the update follows the message; otherwise it is
  // queued, and before the first Show() the showing paints.
  if (InDispatch() && IsLooperThread()) return;
  if (!fStarted.load()) return;
  Enqueue(Entry());
}

void BWindow::AfterDispatch() {
  if (GetQuitState() != kRunning) return;
  UpdateIfNeeded();
}

void BWindow::UpdateIfNeeded() {
  if (!fUpdatePending) return;
  fUpdatePending = false;
  // Parts marked outside the window leave nothing to paint.
  if (!IsHidden() && !fDirty.IsEmpty()) Paint();
}

void BWindow::Paint() {
  const int width = int(fFrame.Width()) + 1;
  const int height = int(fFrame.Height()) + 1;
  // Straight into the display's buffer: no frame of our own, no copy. Without a display the
  // window paints into a canvas of its own, which nobody shows.
  bool kept = false;
  uint32* pixels = fBackend ? fBackend->BeginFrame(fBackendId, width, height, &kept) : nullptr;
  if (pixels) {
    fCanvas.Borrow(pixels, width, height);
  } else {
    kept = fCanvasHolds && fCanvas.Width() == width && fCanvas.Height() == height;
    if (!kept) fCanvas.Resize(width, height);
  }
  // Only what changed is painted over the last frame; without one, everything.
  if (!kept) {
    fDirty.MakeEmpty();
    fDirty.Include(Bounds());
  }
  fPainting = true;
  fCanvas.Save();
  fCanvas.ClipTo(fDirty.Frame());
  fCanvas.SetUpdateRects(fDirty.Rects());
  fCanvas.FillRect(Bounds(), B_DEFAULT_VIEW_COLOR);
  for (BView* child : fChildren) child->PaintTree(fCanvas);
  if (fOverlayView && !fOverlayView->IsHidden()) {
    fCanvas.Save();
    const BPoint origin = fOverlayView->ConvertToWindow(BPoint(0, 0));
    fCanvas.Translate(origin.x, origin.y);
    fOverlayView->fCanvas = &fCanvas;
    fOverlayView->DrawOverlay();
    fOverlayView->fCanvas = nullptr;
    fCanvas.Restore();
  }
  DrawOverlay(fCanvas);
  fCanvas.SetUpdateRects({});
  fCanvas.Restore();
  fPainting = false;
  if (pixels) {
    fCanvas.Borrow(nullptr, 0, 0);
    fBackend->EndFrame(fBackendId, fDirty.Rects());
  }
  fCanvasHolds = !pixels;
  fDirty.MakeEmpty();
}

void BWindow::DrawOverlay(Canvas&) {}

void BWindow::SetOverlayView(BView* view) {
  fOverlayView = view;
  RequestUpdate();
}

bool BWindow::WaitModal(const std::function<bool()>& done) {
  if (!IsLooperThread()) return false;
  return WaitParked(done);
}

void BWindow::WakeWindow() { Wake(); }

void BWindow::ChangeFocus(BView* view, bool focus) {
  if (focus) {
    if (fFocus == view) return;
    BView* old = fFocus;
    fFocus = view;
    if (old) old->MakeFocus(false);  // its own hook, so that it can redraw
  } else if (fFocus == view) {
    fFocus = nullptr;
  }
}

void BWindow::ForgetView(BView* view) {
  auto inside = [view](BView* v) {
    for (; v; v = v->fParent) {
      if (v == view) return true;
    }
    return false;
  };
  for (BView** pointer :
       {&fFocus, &fPressed, &fUnderPointer, &fMouseTarget, &fKeyTarget, &fOverlayView}) {
    if (inside(*pointer)) *pointer = nullptr;
  }
  if (inside(fKeyMenuBar)) fKeyMenuBar = nullptr;
}

BView* BWindow::ViewAt(BPoint where) const {
  if (!Bounds().Contains(where)) return nullptr;
  // Later siblings are drawn over earlier ones, so they are asked first.
  for (auto it = fChildren.rbegin(); it != fChildren.rend(); ++it) {
    if (BView* view = (*it)->ViewAt(where - (*it)->fFrame.LeftTop())) return view;
  }
  return nullptr;
}

void BWindow::HandleMouse(BMessage* message) {
  BPoint where;
  message->FindPoint("where", &where);
  int32 buttons = 0;
  message->FindInt32("buttons", &buttons);
  fMouse = where;
  if (message->what == B_MOUSE_UP) buttons = 0;
  fButtons = uint32(buttons);

  if (fMouseTarget) {
    BView* target = fMouseTarget;
    const BPoint local = target->ConvertFromWindow(where);
    if (message->what == B_MOUSE_DOWN) {
      target->MouseDown(local);
    } else if (message->what == B_MOUSE_UP) {
      target->MouseUp(local);
    } else {
      target->MouseMoved(local, target->Bounds().Contains(local) ? B_INSIDE_VIEW : B_OUTSIDE_VIEW,
                         nullptr);
    }
    return;
  }

  switch (message->what) {
    case B_MOUSE_DOWN:
      fPressed = ViewAt(where);
      if (fPressed) fPressed->MouseDown(fPressed->ConvertFromWindow(where));
      break;
    case B_MOUSE_UP: {
      BView* pressed = fPressed;
      fPressed = nullptr;
      if (pressed) pressed->MouseUp(pressed->ConvertFromWindow(where));
      break;
    }
    case B_MOUSE_MOVED: {
      // Each hook may change the views, so the pointers are looked at again after each.
      BView* under = ViewAt(where);
      if (under != fUnderPointer) {
        if (BView* left = fUnderPointer) {
          fUnderPointer = nullptr;
          left->MouseMoved(left->ConvertFromWindow(where), B_EXITED_VIEW, nullptr);
        }
        under = ViewAt(where);
        fUnderPointer = under;
        if (under) under->MouseMoved(under->ConvertFromWindow(where), B_ENTERED_VIEW, nullptr);
      } else if (under) {
        under->MouseMoved(under->ConvertFromWindow(where), B_INSIDE_VIEW, nullptr);
      }
      // The pressed view follows the pointer while a button is held, wherever it goes.
      if (fPressed && fPressed != fUnderPointer && fButtons != 0)
        fPressed->MouseMoved(fPressed->ConvertFromWindow(where), B_OUTSIDE_VIEW, nullptr);
      break;
    }
  }
}

void BWindow::HandleKey(BMessage* message) {
  const char* bytes = "";
  message->FindString("bytes", &bytes);
  int32 modifiers = 0;
  message->FindInt32("modifiers", &modifiers);
  const int32 length = int32(std::strlen(bytes));
  if (fKeyTarget) {
    fKeyTarget->KeyDown(bytes, length);
    return;
  }
  // F10 alone opens the menus, as on every Linux desktop.
  int32 key = 0;
  message->FindInt32("key", &key);
  if (bytes[0] == B_FUNCTION_KEY && key == B_F10_KEY && fKeyMenuBar && !fKeyMenuBar->IsHidden() &&
      (modifiers & (B_SHIFT_KEY | B_CONTROL_KEY | B_COMMAND_KEY | B_OPTION_KEY)) == 0) {
    fKeyMenuBar->OpenFromKeyboard();
    return;
  }
  if (HandleShortcut(bytes, uint32(modifiers))) return;
  if (fFocus && !fFocus->IsHidden()) fFocus->KeyDown(bytes, length);
}

bool BWindow::SameShortcut(const Shortcut& shortcut, uint32 key, uint32 modifiers) {
  return shortcut.modifiers == modifiers &&
         ShortcutMatches(shortcut.key, modifiers, key, modifiers);
}

void BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message) {
  RemoveShortcut(key, modifiers);
  fShortcuts.push_back(Shortcut{key, modifiers, std::unique_ptr<BMessage>(message)});
}

void BWindow::RemoveShortcut(uint32 key, uint32 modifiers) {
  fShortcuts.erase(
      std::remove_if(fShortcuts.begin(), fShortcuts.end(),
                     [&](const Shortcut& s) { return SameShortcut(s, key, modifiers); }),
      fShortcuts.end());
}

bool BWindow::HasShortcut(uint32 key, uint32 modifiers) const {
  return std::any_of(fShortcuts.begin(), fShortcuts.end(),
                     [&](const Shortcut& s) { return SameShortcut(s, key, modifiers); });
}

bool BWindow::HandleShortcut(const char* bytes, uint32 modifiers) {
  // Shortcuts are single bytes: a letter or one of the kit's key codes.
  if (!bytes || !bytes[0] || bytes[1]) return false;
  const uint32 pressed = uint8(bytes[0]);
  for (const Shortcut& shortcut : fShortcuts) {
    if (!ShortcutMatches(shortcut.key, shortcut.modifiers, pressed, modifiers)) continue;
    if (shortcut.message) PostMessage(shortcut.message.get());
    return true;
  }
  return false;
}

namespace {

// Only where the pointer is now matters, so a burst of moves costs one message, not a queue
// that grows as long as the burst lasts.
bool SupersededMove(const BMessage& queued, const BMessage& message) {
  if (queued.what != B_MOUSE_MOVED || message.what != B_MOUSE_MOVED) return false;
  int32 queuedButtons = 0, buttons = 0;
  queued.FindInt32("buttons", &queuedButtons);
  message.FindInt32("buttons", &buttons);
  return queuedButtons == buttons;
}

}  // namespace

void BWindow::PostInput(const BMessage& message) { EnqueueCoalescing(message, SupersededMove); }

void BWindow::SetMouseEventTarget(BView* view) { fMouseTarget = view; }

void BWindow::SetKeyEventTarget(BView* view) { fKeyTarget = view; }

void BWindow::SetKeyMenuBar(BMenuBar* bar) { fKeyMenuBar = bar; }
