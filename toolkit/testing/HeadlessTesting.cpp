// Runs an application headless for tests: input in, pixels out, and a wait until all is idle.
#include "toolkit/testing/HeadlessTesting.h"

#include <cstdio>
#include <future>

#include "toolkit/app/ActivityObserver.h"
#include "toolkit/app/BMessage.h"
#include "toolkit/display/HeadlessBackend.h"
#include "toolkit/drawing/Canvas.h"
#include "toolkit/interface/BApplication.h"
#include "toolkit/interface/BWindow.h"
#include "toolkit/support/Utf8.h"

namespace zv::testing {

namespace {

// Drives one application on its own thread against the headless display. Launch sets up the busy
// counter and the display, starts the thread and returns once the application is idle. Input calls
// turn their arguments into messages and inject them under a window's id, while the reading calls
// copy the display's state of that window. fMutex guards the application pointer, the two progress
// flags and the result, which the application's thread writes and the caller's thread reads. Since
// input returns at once, WaitIdle belongs between an action and a look at its effect.
HeadlessBackend* Display() {
  DisplayBackend::UseHeadless();
  return static_cast<HeadlessBackend*>(DisplayBackend::Get());
}

// How many of the kit's loopers and displays are busy; the program is idle at none.
class IdleWatch : public ActivityObserver {
public:
  void BusyChanged(const void*, bool busy) override {
    std::lock_guard<std::mutex> lock(fMutex);
    fBusy += busy ? 1 : -1;
    if (fBusy == 0) fIdle.notify_all();
  }
  void WaitIdle() {
    std::unique_lock<std::mutex> lock(fMutex);
    fIdle.wait(lock, [this] { return fBusy == 0; });
  }
  bool WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(fMutex);
    return fIdle.wait_for(lock, limit, [this] { return fBusy == 0; });
  }
  int64 Busy() {
    std::lock_guard<std::mutex> lock(fMutex);
    return fBusy;
  }

private:
  std::mutex fMutex;
  std::condition_variable fIdle;
  int64 fBusy = 0;
};

IdleWatch& Idle() {
  // Set before the first application starts, and never deleted: loopers report to it until
  // the process ends.
  static IdleWatch* watch = [] {
    auto* created = new IdleWatch;
    ActivityObserver::Set(created);
    return created;
  }();
  return *watch;
}

rgb_color Unpack(uint32 pixel) {
  // Alpha is in the top byte, then red, green and blue: 0xFF336699 gives red 0x33, green 0x66,
  // blue 0x99 and alpha 0xFF.
  return make_color(uint8(pixel >> 16), uint8(pixel >> 8), uint8(pixel), uint8(pixel >> 24));
}

class TestApplication : public BApplication {
public:
  explicit TestApplication(std::function<void()> ready)
      : BApplication("application/x-vnd.zorvane-test"), fReady(std::move(ready)) {}
  void ReadyToRun() override {
    // The default constructor argument is an empty function, and calling that would throw.
    if (fReady) fReady();
  }

private:
  std::function<void()> fReady;
};

}  // namespace

WindowRef::WindowRef(const char* title) : fTitle(title ? title : "") {}
WindowRef::WindowRef(const std::string& title) : fTitle(title) {}
WindowRef::WindowRef(const BWindow* window) : fWindow(window) {}

int32 WindowRef::Id() const {
  // A window given by pointer is asked directly, so it must still exist. A title is looked up anew
  // at each call.
  if (fWindow) return fWindow->BackendId();
  return Display()->FindWindow(fTitle.c_str());
}

rgb_color Frame::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return make_color(0, 0, 0, 0);
  // Rows follow one another without gaps: in a frame 100 wide, x 3 and y 2 give index 203.
  return Unpack(pixels[size_t(y) * size_t(width) + size_t(x)]);
}

HeadlessApp::HeadlessApp(std::function<void()> readyToRun) {
  Launch([ready = std::move(readyToRun)]() -> BApplication* { return new TestApplication(ready); });
}

// The unused int keeps this constructor apart from the public one, since a function returning a
// pointer also converts to std::function<void()>.
HeadlessApp::HeadlessApp(std::function<BApplication*()> make, int) { Launch(std::move(make)); }

std::unique_ptr<HeadlessApp> HeadlessApp::Start(std::function<BApplication*()> make) {
  return std::unique_ptr<HeadlessApp>(new HeadlessApp(std::move(make), 0));
}

void HeadlessApp::Launch(std::function<BApplication*()> make) {
  // The observer must be in place before the thread starts, or the first busy reports would be
  // missed and the count would go wrong.
  Idle();
  Display();
  fThread = std::thread([this, make = std::move(make)] {
    BApplication* app = make();
    {
      std::lock_guard<std::mutex> lock(fMutex);
      fApp = app;
      fStarted = true;
    }
    fChanged.notify_all();
    const thread_id result = app->Run();
    {
      // Whoever posts to the application does so under fMutex, so none is left after this.
      std::lock_guard<std::mutex> lock(fMutex);
      fApp = nullptr;
    }
    delete app;
    // No loop takes the display's events now; one handed out last is done with.
    Display()->DiscardEvents();
    {
      std::lock_guard<std::mutex> lock(fMutex);
      // Set last, so whoever sees fDone knows that the application is already deleted and its
      // result stored.
      fResult = result;
      fDone = true;
    }
    fChanged.notify_all();
  });
  {
    std::unique_lock<std::mutex> lock(fMutex);
    // The flag is checked as well as the signal, so a start that comes before this wait is not
    // missed.
    fChanged.wait(lock, [this] { return fStarted; });
  }
  // The constructor queued ReadyToRun, so this waits for it too.
  WaitIdle();
}

// A std::thread destroyed while joinable ends the process, so Quit must join first. After an
// earlier Quit this finds no application and nothing to join.
HeadlessApp::~HeadlessApp() { Quit(); }

BApplication* HeadlessApp::App() const {
  std::lock_guard<std::mutex> lock(fMutex);
  return fApp;
}

void HeadlessApp::WaitIdle() const { Idle().WaitIdle(); }

bool HeadlessApp::WaitIdle(std::chrono::milliseconds limit) const {
  return Idle().WaitIdle(limit);
}

bool HeadlessApp::OnMain(std::function<void()> task) {
  // Shared, because a promise cannot be copied and a lambda holding one directly could not be
  // stored in a std::function. The future is taken before the promise moves into the task.
  auto done = std::make_shared<std::promise<bool>>();
  std::future<bool> ran = done->get_future();
  {
    std::lock_guard<std::mutex> lock(fMutex);
    if (!fApp) return false;
    // A task dropped by a quitting application breaks the promise, which ends the wait too;
    // for that the task must hold the promise's only reference.
    if (fApp->PostTask([task = std::move(task), done = std::move(done)] {
          task();
          done->set_value(true);
        }) != B_OK)
      return false;
  }
  // Waits with fMutex released, since the application's thread needs it to finish quitting. Called
  // from the main thread this would block forever, as the task waits for that same thread.
  ran.wait();
  try {
    return ran.get();
  } catch (const std::future_error&) {
    return false;
  }
}

thread_id HeadlessApp::Quit() {
  {
    std::lock_guard<std::mutex> lock(fMutex);
    if (fApp) fApp->PostMessage(B_QUIT_REQUESTED);
  }
  // Joined outside the lock, because the ending thread takes fMutex to clear fApp and to store its
  // result.
  if (fThread.joinable()) fThread.join();
  Display()->DiscardEvents();
  // With the application gone nothing may be left busy, or the next WaitIdle would hang.
  if (const int64 busy = Idle().Busy())
    std::fprintf(stderr, "HeadlessApp: %lld loopers or displays still busy after the session\n",
                 static_cast<long long>(busy));
  std::lock_guard<std::mutex> lock(fMutex);
  return fResult;
}

bool HeadlessApp::HasQuit() const {
  std::lock_guard<std::mutex> lock(fMutex);
  return fDone;
}

bool HeadlessApp::WaitUntilQuit(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(fMutex);
  // On a timeout this returns false and leaves the application running.
  return fChanged.wait_for(lock, limit, [this] { return fDone; });
}

void HeadlessApp::MouseDown(WindowRef window, BPoint where, uint32 buttons, uint32 modifiers,
                            int32 clicks) {
  BMessage message(B_MOUSE_DOWN);
  message.AddPoint("where", where);
  message.AddInt32("buttons", int32(buttons));
  message.AddInt32("modifiers", int32(modifiers));
  message.AddInt32("clicks", clicks);
  Display()->InjectWindowMessage(window.Id(), message);
}

void HeadlessApp::MouseUp(WindowRef window, BPoint where, uint32 modifiers) {
  BMessage message(B_MOUSE_UP);
  message.AddPoint("where", where);
  message.AddInt32("modifiers", int32(modifiers));
  Display()->InjectWindowMessage(window.Id(), message);
}

void HeadlessApp::MouseMove(WindowRef window, BPoint where, uint32 buttons) {
  BMessage message(B_MOUSE_MOVED);
  message.AddPoint("where", where);
  message.AddInt32("buttons", int32(buttons));
  Display()->InjectWindowMessage(window.Id(), message);
}

void HeadlessApp::Click(WindowRef window, BPoint where, uint32 buttons) {
  // Each press goes out with a click count of 1, so two calls make two single clicks; a double
  // click needs MouseDown with clicks set to 2.
  MouseDown(window, where, buttons);
  MouseUp(window, where);
}

BMessage KeyMessage(const std::string& bytes, uint32 modifiers, int32 key) {
  BMessage message(B_KEY_DOWN);
  message.AddString("bytes", bytes.c_str());
  message.AddInt32("modifiers", int32(modifiers));
  message.AddInt32("key", key);
  return message;
}

void HeadlessApp::KeyDown(WindowRef window, const char* bytes, uint32 modifiers, int32 key) {
  Display()->InjectWindowMessage(window.Id(), KeyMessage(bytes ? bytes : "", modifiers, key));
}

void HeadlessApp::Type(WindowRef window, const char* utf8, uint32 modifiers) {
  // Looked up once, so the whole text goes to one window even if titles change meanwhile.
  const int32 id = window.Id();
  const std::string text = utf8 ? utf8 : "";
  for (size_t i = 0; i < text.size();) {
    // At least one byte is consumed each time, so the loop ends on ill-formed text too. For "e",
    // U+0301 and "a", four bytes in all, the first message takes bytes 0 to 2 and the second takes
    // byte 3.
    const size_t next = Utf8::NextBoundaryKeepingMarks(text.c_str(), text.size(), i);
    BMessage message = KeyMessage(text.substr(i, next - i), modifiers);
    message.AddBool(kCommittedTextField, true);
    Display()->InjectWindowMessage(id, std::move(message));
    i = next;
  }
}

void HeadlessApp::CloseBox(WindowRef window) {
  // Addressed to the window, whereas Quit posts the same code to the application.
  Display()->InjectWindowMessage(window.Id(), BMessage(B_QUIT_REQUESTED));
}

bool HeadlessApp::IsOpen(WindowRef window) const {
  HeadlessBackend::WindowState state;
  return Display()->GetWindow(window.Id(), &state);
}

bool HeadlessApp::IsShown(WindowRef window) const {
  HeadlessBackend::WindowState state;
  return Display()->GetWindow(window.Id(), &state) && state.shown;
}

std::vector<std::string> HeadlessApp::WindowTitles() const {
  std::vector<std::string> titles;
  for (int32 id : Display()->OpenWindows()) {
    HeadlessBackend::WindowState state;
    // A window may close between the listing and this query, as the application runs on other
    // threads; it is then left out.
    if (Display()->GetWindow(id, &state)) titles.push_back(state.title);
  }
  return titles;
}

rgb_color HeadlessApp::Pixel(WindowRef window, int x, int y) const {
  uint32 pixel;
  // The pixel variable has no value of its own until PixelAt succeeds, so a failure must return
  // before it is read.
  if (!Display()->PixelAt(window.Id(), x, y, &pixel)) return make_color(0, 0, 0, 0);
  return Unpack(pixel);
}

Frame HeadlessApp::GetFrame(WindowRef window) const {
  Frame frame;
  HeadlessBackend::WindowState state;
  // A window that is not open yields the default frame of size 0 by 0, for which At returns its
  // outside colour and SavePng returns false.
  if (!Display()->GetWindow(window.Id(), &state)) return frame;
  frame.width = state.width;
  frame.height = state.height;
  frame.pixels = std::move(state.pixels);
  frame.presented = state.presented;
  frame.changed = std::move(state.changed);
  return frame;
}

bool HeadlessApp::SavePng(WindowRef window, const char* path) const {
  const Frame frame = GetFrame(window);
  if (frame.width == 0 || frame.height == 0) return false;
  Canvas canvas(frame.width, frame.height);
  // The canvas has the frame's exact size, so the pixels are copied in one run without going row
  // by row.
  std::copy(frame.pixels.begin(), frame.pixels.end(), canvas.Bits());
  return canvas.SavePng(path);
}

}  // namespace zv::testing
