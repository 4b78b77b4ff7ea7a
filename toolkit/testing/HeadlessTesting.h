// Runs an application headless: input in, pixels out, and a wait until all is idle. The tests
// drive it, and so does the game's build: the icon maker draws the icons through it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/app/BMessage.h"
#include "toolkit/support/BPoint.h"
#include "toolkit/support/BRect.h"
#include "toolkit/support/InterfaceDefs.h"

class BApplication;
class BWindow;

namespace zv::testing {

// A window of the running application: the newest open window with a title, or a BWindow.
class WindowRef {
public:
  WindowRef(const char* title);         // NOLINT: implicit on purpose, for brevity in tests
  WindowRef(const std::string& title);  // NOLINT
  WindowRef(const BWindow* window);     // NOLINT
  // The display's id of the window, or -1 when it is not open.
  int32 Id() const;

private:
  std::string fTitle;
  const BWindow* fWindow = nullptr;
};

// A key message as a display sends it: `bytes` is text, or a key code such as B_ESCAPE; `key`
// says which function key B_FUNCTION_KEY is (B_F10_KEY, say).
BMessage KeyMessage(const std::string& bytes, uint32 modifiers = 0, int32 key = 0);

// A copy of a window's last presented frame.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32> pixels;        // 0xFFRRGGBB, row after row
  int64 presented = 0;               // how many frames the window has presented
  std::vector<BRect> changed;        // what the last of them presented; the whole frame when empty
  rgb_color At(int x, int y) const;  // black with alpha 0 outside the frame
};

// One application at a time, on a thread of its own that plays the main thread, with the
// headless display. Injected input goes the way a display's would: through the application's
// loop to the window's thread. Nothing here sleeps: WaitIdle() returns once every queue is
// empty, no handler runs and every update has been presented. A window waiting for a modal
// window (WaitModal) counts as idle, with what is queued for it.
//
//   auto app = zv::testing::HeadlessApp::Start([] { return new MyApplication(); });
//   app->Click("My Window", BPoint(30, 50));   // window content coordinates
//   app->KeyDown("My Window", "n", B_CONTROL_KEY);
//   app->WaitIdle();
//   EXPECT_EQ(app->Pixel("My Window", 30, 50), make_color(230, 230, 230));
//   app->Quit();
class HeadlessApp {
public:
  // A plain application whose ReadyToRun() runs `readyToRun` on the main thread.
  explicit HeadlessApp(std::function<void()> readyToRun = {});
  // The application that `make` returns, constructed on the main thread (the game's own).
  static std::unique_ptr<HeadlessApp> Start(std::function<BApplication*()> make);
  // Quits the application if it still runs.
  ~HeadlessApp();

  HeadlessApp(const HeadlessApp&) = delete;
  HeadlessApp& operator=(const HeadlessApp&) = delete;

  // Null once Run() has returned.
  BApplication* App() const;
  void WaitIdle() const;
  // As WaitIdle, but for no longer than `limit`: false when something is still busy then. For
  // a test whose fault keeps a source busy for long (a search that was not called off), so
  // that it fails at once rather than when the work ends.
  bool WaitIdle(std::chrono::milliseconds limit) const;
  // Runs `task` on the main thread, with the application locked, and waits for it. False
  // when the application has quit and the task did not run.
  bool OnMain(std::function<void()> task);
  // Posts B_QUIT_REQUESTED to the application (unless it has quit by itself), waits for Run()
  // to return and deletes the application; returns what Run() returned.
  thread_id Quit();
  bool HasQuit() const;
  // Waits for Run() to return by itself (after an Exit command, say); false if it has not
  // within `limit`, which only keeps a broken test from hanging.
  bool WaitUntilQuit(std::chrono::milliseconds limit = std::chrono::seconds(20));

  // Input, as the display would send it; these return at once: WaitIdle() waits for the effect.
  void MouseDown(WindowRef window, BPoint where, uint32 buttons = B_PRIMARY_MOUSE_BUTTON,
                 uint32 modifiers = 0, int32 clicks = 1);
  void MouseUp(WindowRef window, BPoint where, uint32 modifiers = 0);
  void MouseMove(WindowRef window, BPoint where, uint32 buttons = 0);
  void Click(WindowRef window, BPoint where, uint32 buttons = B_PRIMARY_MOUSE_BUTTON);
  // `bytes` is what the key message carries: text, or a key code such as B_ESCAPE; `key`, as
  // for KeyMessage.
  void KeyDown(WindowRef window, const char* bytes, uint32 modifiers = 0, int32 key = 0);
  // Text as an input method commits it, held `modifiers` and all (AltGr comes as
  // B_COMMAND_KEY): one key message for each character with the marks that follow it.
  void Type(WindowRef window, const char* utf8, uint32 modifiers = 0);
  void CloseBox(WindowRef window);

  // What the windows show.
  bool IsOpen(WindowRef window) const;
  bool IsShown(WindowRef window) const;
  std::vector<std::string> WindowTitles() const;
  rgb_color Pixel(WindowRef window, int x, int y) const;
  Frame GetFrame(WindowRef window) const;
  bool SavePng(WindowRef window, const char* path) const;

private:
  explicit HeadlessApp(std::function<BApplication*()> make, int);
  void Launch(std::function<BApplication*()> make);

  mutable std::mutex fMutex;
  std::condition_variable fChanged;
  BApplication* fApp = nullptr;
  bool fStarted = false;
  bool fDone = false;
  thread_id fResult = 0;
  std::thread fThread;
};

}  // namespace zv::testing
