// A window: a looper with a thread of its own, the views it owns, their updates and their input.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/app/BLooper.h"
#include "toolkit/support/BRect.h"
#include "toolkit/drawing/Canvas.h"
#include "toolkit/support/InterfaceDefs.h"
#include "toolkit/support/UpdateRegion.h"

class BMenuBar;
class BMessage;
class BView;
class DisplayBackend;

// `frame` is the content area in screen coordinates, both edges included: (100, 100)-(701, 426)
// is 602 x 327 pixels. A window starts hidden; the first Show() starts its thread.
//
// Every window ends the same way, in EndAndDelete() on a thread other than its own: its thread,
// if it has one, leaves its loop and is joined, and the window is deleted with its views.
// Quit() from another thread, with the window locked, does that before it returns; Quit()
// from the window's own thread ends the loop after the current message, and the application
// does it on the main thread.
class BWindow : public BLooper {
public:
  BWindow(BRect frame, const char* title, window_type type, uint32 flags,
          uint32 workspace = B_CURRENT_WORKSPACE);

  // Counted: a window hidden twice needs two Show() calls; Show() on a shown window does nothing.
  virtual void Show();
  virtual void Hide();
  bool IsHidden() const { return fHideCount > 0; }

  void Quit() override;
  bool QuitRequested() override;
  void DispatchMessage(BMessage* message, BHandler* handler) override;
  // The window's own handler: codes it does not know are dropped.
  void MessageReceived(BMessage* message) override;

  // The window owns its children from here on and deletes them with itself.
  void AddChild(BView* child, BView* before = nullptr);
  bool RemoveChild(BView* child);
  BView* ChildAt(int32 index) const;
  int32 CountChildren() const { return int32(fChildren.size()); }
  // Searches every view in the window, depth first.
  BView* FindView(const char* name) const;
  BView* CurrentFocus() const { return fFocus; }

  BRect Bounds() const;  // (0, 0)-(width - 1, height - 1)
  BRect Frame() const { return fFrame; }
  const char* Title() const { return fTitle.c_str(); }
  void SetTitle(const char* title);
  // The picture a desktop shows for the window (task bar, switcher); copied, from any thread.
  // Displays without icons ignore it.
  void SetIcon(const Canvas& icon);
  window_type Type() const { return fType; }
  uint32 Flags() const { return fFlags; }
  uint32 Workspaces() const { return fWorkspace; }

  // Paints now if an update is pending (window locked, on any thread).
  void UpdateIfNeeded();
  // Marks the whole window for an update after the current message (window locked).
  void Invalidate();
  // Marks a part of it, in window coordinates. An update paints and presents only the parts
  // marked since the last one, when the display still holds the last frame: every view that
  // meets the frame around them is drawn whole, clipped to them, and no other view is drawn.
  void Invalidate(BRect rect);

  // Keyboard shortcuts, looked at before the focus view gets a key. A shortcut with
  // B_CONTROL_KEY or B_COMMAND_KEY matches a letter in either case; Shift must be held only
  // when `modifiers` asks for it. The window takes `message` and posts a copy to itself when
  // the key is pressed. Adding a shortcut again replaces it.
  void AddShortcut(uint32 key, uint32 modifiers, BMessage* message);
  void RemoveShortcut(uint32 key, uint32 modifiers);
  bool HasShortcut(uint32 key, uint32 modifiers) const;

  // While set, every mouse message goes to this view, in its coordinates, wherever the pointer
  // is (an open menu takes the pointer this way). Null gives input back to the view under it.
  void SetMouseEventTarget(BView* view);
  BView* MouseEventTarget() const { return fMouseTarget; }
  // While set, every key goes to this view's KeyDown before shortcuts are looked at.
  void SetKeyEventTarget(BView* view);
  BView* KeyEventTarget() const { return fKeyTarget; }
  // The menu bar that F10 opens from the keyboard: the first one added, unless set.
  void SetKeyMenuBar(BMenuBar* bar);
  BMenuBar* KeyMenuBar() const { return fKeyMenuBar; }
  // A view drawn after all others with the whole window as its clip (an open menu); its
  // DrawOverlay() hook runs with the view's origin.
  void SetOverlayView(BView* view);
  BView* OverlayView() const { return fOverlayView; }

  // For a handler that must wait for another window (a modal alert) on this window's thread:
  // releases the window's lock, sleeps until `done()` is true and locks again. Queued
  // messages and updates wait, and the window counts as idle meanwhile. `done` runs with the
  // window's queue mutex held, so it should read an atomic and take no lock; whoever changes
  // what it reads calls WakeWindow(). Returns false when the window was told to quit
  // meanwhile (the lock is held again all the same), or at once on any other thread.
  bool WaitModal(const std::function<bool()>& done);
  void WakeWindow();

  // The backend's id of this window.
  int32 BackendId() const { return fBackendId; }
  // The frame being painted, during an update; between updates it may be empty, as the
  // finished frame belongs to the backend.
  const Canvas& LastFrame() const { return fCanvas; }

protected:
  // Only EndAndDelete() deletes a window, once its thread is over: a window ends by Quit().
  ~BWindow() override;

  // Draws above all views, after the overlay view; the default does nothing.
  virtual void DrawOverlay(Canvas& canvas);
  // Offers a key to the shortcut table; true when it was taken.
  virtual bool HandleShortcut(const char* bytes, uint32 modifiers);
  void AfterDispatch() override;

private:
  friend class BApplication;
  friend class BView;

  struct Shortcut {
    uint32 key;
    uint32 modifiers;
    std::unique_ptr<BMessage> message;
  };

  static bool SameShortcut(const Shortcut& shortcut, uint32 key, uint32 modifiers);
  // Queues input from the display; a pointer move still queued is replaced by a newer one.
  void PostInput(const BMessage& message);
  void Loop();
  void StartThread();
  bool ThreadEnded() const;
  std::thread TakeThread();
  // The one end of every window; never on its own thread (toolkit/README.md).
  void EndAndDelete();
  void Paint();
  void RequestUpdate();
  void RequestUpdate(BRect rect);
  void HandleMouse(BMessage* message);
  void HandleKey(BMessage* message);
  BView* ViewAt(BPoint where) const;
  // Forgets any pointer into `view`'s subtree before it leaves the window.
  void ForgetView(BView* view);
  void ChangeFocus(BView* view, bool focus);

  BRect fFrame;
  std::string fTitle;
  window_type fType;
  uint32 fFlags;
  uint32 fWorkspace;
  DisplayBackend* fBackend = nullptr;
  int32 fBackendId = -1;
  int32 fHideCount = 1;
  std::atomic<bool> fStarted{false};
  std::atomic<bool> fListed{false};  // shown once, and counted by the application
  std::thread fThread;               // guarded by fMutex
  bool fThreadEnded = false;         // guarded by fMutex
  bool fUpdatePending = false;
  bool fPainting = false;
  UpdateRegion fDirty;        // what the pending update paints, in window coordinates
  bool fCanvasHolds = false;  // without a display: fCanvas holds the last frame
  std::vector<BView*> fChildren;
  std::vector<Shortcut> fShortcuts;
  BView* fFocus = nullptr;
  BView* fPressed = nullptr;       // got the last press; gets the release
  BView* fUnderPointer = nullptr;  // for the transit codes of MouseMoved
  BView* fMouseTarget = nullptr;
  BView* fKeyTarget = nullptr;
  BView* fOverlayView = nullptr;
  BMenuBar* fKeyMenuBar = nullptr;
  BPoint fMouse;
  uint32 fButtons = 0;
  Canvas fCanvas;
};
