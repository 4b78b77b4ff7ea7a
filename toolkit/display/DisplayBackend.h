// The narrow seam between the kit and a display: open, present, title, close, wait for an event or a wake-up.
#pragma once

#include <vector>

#include "toolkit/app/BMessage.h"
#include "toolkit/support/BRect.h"
#include "toolkit/support/SupportDefs.h"

// What WaitEvent hands to the application's loop.
struct BackendEvent {
  enum Kind {
    kWake,           // Wake() was called: the application has messages to handle
    kWindowMessage,  // `message` is for the window `window`: input, or B_QUIT_REQUESTED for its close box
    kQuit,           // the session wants the program to end (for instance SIGTERM)
  };
  Kind kind = kWake;
  int32 window = -1;
  BMessage message;
};

// Sent to a window whose picture the display has lost: it repaints.
constexpr uint32 kMsgRedrawWindow = ZvFourCC("_RDW");

// Input messages carry: B_MOUSE_DOWN "where" (BPoint, window content coordinates), "buttons",
// "modifiers", "clicks" (int32); B_MOUSE_UP "where", "modifiers"; B_MOUSE_MOVED "where",
// "buttons"; B_KEY_DOWN "bytes" (string: UTF-8 text, or one of the kit's key codes such as
// B_ESCAPE; a letter typed with Ctrl arrives as that lower-case letter), "modifiers", "key"
// (int32, the raw key; for "bytes" B_FUNCTION_KEY, B_F1_KEY to B_F12_KEY).
//
// Every call but WaitEvent may come from any thread; window ids are the backend's. Video work
// happens on the thread that calls WaitEvent (the main thread), so no call here waits for it.
class DisplayBackend {
public:
  virtual ~DisplayBackend() = default;

  // `frame` is the window's content area in screen coordinates, both edges included.
  virtual int32 OpenWindow(const char* title, BRect frame, uint32 flags) = 0;
  virtual void ShowWindow(int32 window, bool show) = 0;
  virtual void SetTitle(int32 window, const char* title) = 0;
  // The window's icon: `width` x `height` rows of 0xAARRGGBB, straight alpha, copied. Backends
  // that show no icons ignore it.
  virtual void SetIcon(int32 /*window*/, const uint32* /*pixels*/, int /*width*/, int /*height*/) {}
  // A frame is painted in two steps on one thread. BeginFrame gives the pixels to paint the
  // window's next frame into: width * height of them, row after row, 0xFFRRGGBB; null when
  // there is no such window or the size is not positive. When `*kept` comes back true they
  // hold the window's last frame, so that only what changed needs painting; otherwise their
  // contents are undefined. EndFrame shows what was painted, as soon as the main thread gets
  // to it: only the rectangles in `changed` when it names any (window pixels, both edges
  // included, all of them within the frame), else the whole frame. Nothing else touches the
  // pixels in between, and a window holds one frame buffer of its own at most besides what
  // is shown.
  virtual uint32* BeginFrame(int32 window, int width, int height, bool* kept = nullptr) = 0;
  virtual void EndFrame(int32 window, const std::vector<BRect>& changed = {}) = 0;
  virtual void CloseWindow(int32 window) = 0;

  // Main thread only. Blocks without using CPU until an event or a Wake().
  virtual void WaitEvent(BackendEvent* event) = 0;
  virtual void Wake() = 0;

  // The backend chosen for this process: headless when ZORVANE_BACKEND=headless or after
  // UseHeadless(), SDL otherwise. Null, with one line on standard error, when no display
  // can be opened. The first call that picks SDL must come from the main thread (the
  // application's constructor makes it); the backend lives until the process exits.
  static DisplayBackend* Get();
  static void UseHeadless();
  // Readies the process for the backend that Get() will pick. It may set environment
  // variables, so it comes before the process starts any thread; the application's
  // constructor calls it. True when the backend's start reads files a character at a time
  // through stdio (libX11's Compose file), which a second thread in the process slows: every
  // stream is then locked for each character.
  static bool Prepare();
};
