// Loopers, windows and the application: message order, locking, quitting and shut-down.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <type_traits>
#include <vector>

#include "tests/toolkit/QuittingApp.h"
#include "toolkit/interface/BApplication.h"
#include "toolkit/app/BMessage.h"
#include "toolkit/interface/BAlert.h"
#include "toolkit/interface/BView.h"
#include "toolkit/interface/BWindow.h"
#include "toolkit/display/HeadlessBackend.h"
#include "toolkit/testing/HeadlessTesting.h"

using zv::testing::HeadlessApp;

// A window ends one way, through Quit(): nobody else may delete one.
static_assert(!std::is_destructible_v<BWindow> && !std::is_destructible_v<BAlert>);

namespace {

constexpr uint32 kMsgQuitYourself = ZvFourCC("tqui");
constexpr uint32 kMsgOpenChild = ZvFourCC("tchd");

// Counts live views, so that tests see the window's views deleted with it.
std::atomic<int> sLiveViews{0};

class CountedView : public BView {
public:
  CountedView() : BView(BRect(0, 0, 9, 9), "counted", B_FOLLOW_ALL, B_WILL_DRAW) { ++sLiveViews; }
  ~CountedView() override { --sLiveViews; }
};

// Records every code it handles, on its own thread.
class RecordingWindow : public BWindow {
public:
  explicit RecordingWindow(const char* title, bool allowQuit = true)
      : BWindow(BRect(10, 10, 49, 29), title, B_TITLED_WINDOW, 0), fAllowQuit(allowQuit) {
    AddChild(new CountedView());
  }

  void MessageReceived(BMessage* message) override {
    fCodes.push_back(message->what);
    if (message->what == kMsgQuitYourself) Quit();
  }
  bool QuitRequested() override {
    ++fQuitRequests;
    return fAllowQuit.load();
  }

  std::vector<uint32> fCodes;  // window thread only (read by tests with the window locked)
  std::atomic<int> fQuitRequests{0};
  std::atomic<bool> fAllowQuit;
};

// Closes like the game's main window: asks the application to quit and agrees.
class AppClosingWindow : public BWindow {
public:
  explicit AppClosingWindow(const char* title)
      : BWindow(BRect(0, 0, 19, 19), title, B_TITLED_WINDOW, 0) {
    AddChild(new CountedView());
  }
  bool QuitRequested() override {
    be_app->PostMessage(B_QUIT_REQUESTED);
    return true;
  }
};

}  // namespace

TEST(Looper, HandlesMessagesInOrderFromEveryThread) {
  RecordingWindow* window = nullptr;
  HeadlessApp app([&] {
    window = new RecordingWindow("order");
    window->Show();
  });
  constexpr int kThreads = 4;
  constexpr uint32 kPerThread = 300;
  std::vector<std::thread> posters;
  for (uint32 t = 0; t < kThreads; t++) {
    posters.emplace_back([=] {
      for (uint32 i = 0; i < kPerThread; i++) window->PostMessage((t + 1) << 16 | i);
    });
  }
  for (std::thread& poster : posters) poster.join();
  app.WaitIdle();

  ASSERT_TRUE(window->Lock());
  ASSERT_EQ(window->fCodes.size(), size_t(kThreads * kPerThread));
  std::vector<uint32> next(kThreads + 1, 0);
  for (uint32 code : window->fCodes) {
    const uint32 thread = code >> 16;
    ASSERT_EQ(code & 0xFFFF, next[thread]) << "thread " << thread << " out of order";
    next[thread]++;
  }
  window->Unlock();
}

TEST(Looper, LockIsRecursiveAndExcludesTheWindowsThread) {
  RecordingWindow* window = nullptr;
  HeadlessApp app([&] {
    window = new RecordingWindow("lock");
    window->Show();
  });
  ASSERT_TRUE(window->Lock());
  EXPECT_TRUE(window->IsLocked());
  ASSERT_TRUE(window->Lock());
  EXPECT_EQ(window->CountLocks(), 2);
  window->Unlock();
  EXPECT_TRUE(window->IsLocked());
  window->Unlock();
  EXPECT_FALSE(window->IsLocked());

  // The window's thread and a locking thread touch the same plain counter; the lock is all
  // that keeps them apart (ThreadSanitizer sees any overlap, the check below the rest).
  int inside = 0;
  int overlaps = 0;
  constexpr int kRounds = 2000;
  std::thread locker([&] {
    for (int i = 0; i < kRounds; i++) {
      window->Lock();
      if (inside++ != 0) overlaps++;
      inside--;
      window->Unlock();
    }
  });
  for (int i = 0; i < kRounds; i++) {
    window->PostTask([&] {
      if (inside++ != 0) overlaps++;
      inside--;
    });
  }
  locker.join();
  app.WaitIdle();
  EXPECT_EQ(overlaps, 0);
  EXPECT_FALSE(window->IsLocked());
}

TEST(Looper, QuitFromTheWindowsThreadDeletesItAndItsViews) {
  RecordingWindow* window = nullptr;
  HeadlessApp app([&] {
    window = new RecordingWindow("self");
    window->Show();
  });
  ASSERT_EQ(sLiveViews.load(), 1);
  // Both queued while the window is held between messages: once the quit runs, the window may
  // be gone before a second post from here could reach it.
  ASSERT_TRUE(window->Lock());
  window->PostMessage(kMsgQuitYourself);
  window->PostMessage(ZvFourCC("late"));  // queued behind the quit: dropped
  window->Unlock();
  app.WaitIdle();
  EXPECT_EQ(sLiveViews.load(), 0);
  EXPECT_FALSE(app.IsOpen("self"));
  EXPECT_EQ(app.App()->CountWindows(), 0);
}

TEST(Looper, QuitFromAnotherThreadReturnsOnceTheWindowIsGone) {
  RecordingWindow* shown = nullptr;
  RecordingWindow* neverShown = nullptr;
  HeadlessApp app([&] {
    shown = new RecordingWindow("shown");
    shown->Show();
    neverShown = new RecordingWindow("never shown");
  });
  ASSERT_EQ(sLiveViews.load(), 2);
  for (RecordingWindow* window : {shown, neverShown}) {
    ASSERT_TRUE(window->Lock());
    window->Quit();
  }
  EXPECT_EQ(sLiveViews.load(), 0);
  app.WaitIdle();
  EXPECT_TRUE(app.WindowTitles().empty());
}

TEST(Looper, CloseBoxAsksQuitRequested) {
  RecordingWindow* window = nullptr;
  HeadlessApp app([&] {
    window = new RecordingWindow("stubborn", false);
    window->Show();
  });
  app.CloseBox("stubborn");
  app.WaitIdle();
  EXPECT_EQ(window->fQuitRequests.load(), 1);
  EXPECT_TRUE(app.IsOpen("stubborn"));
  EXPECT_EQ(app.App()->CountWindows(), 1);

  window->fAllowQuit = true;
  app.CloseBox("stubborn");
  app.WaitIdle();
  EXPECT_FALSE(app.IsOpen("stubborn"));
  EXPECT_EQ(sLiveViews.load(), 0);
}

TEST(Looper, LockOnAQuittingWindowFails) {
  RecordingWindow* window = nullptr;
  HeadlessApp app([&] {
    window = new RecordingWindow("quitting");
    window->Show();
  });
  std::atomic<bool> refused{false};
  // Quit on the window's thread, then try the lock from the main thread before the window
  // can be deleted: the main thread deletes it, and only after this task.
  window->PostTask([&] {
    window->Quit();
    app.App()->PostTask([&] { refused = !window->Lock(); });
  });
  app.WaitIdle();
  EXPECT_TRUE(refused.load());
}

TEST(Application, ReadyToRunOnceAndEveryWindowDeletedWhenRunReturns) {
  QuittingApp* quitting = nullptr;
  auto app = HeadlessApp::Start([&] {
    quitting = new QuittingApp();
    return quitting;
  });
  app->OnMain([] {
    for (int i = 0; i < 3; i++) (new RecordingWindow("many"))->Show();
    new RecordingWindow("hidden");
  });
  app->App()->PostMessage(B_READY_TO_RUN);
  app->WaitIdle();
  EXPECT_EQ(quitting->fReady, 1);
  EXPECT_EQ(sLiveViews.load(), 4);
  app->Quit();
  EXPECT_EQ(sLiveViews.load(), 0);
  EXPECT_TRUE(app->WindowTitles().empty());
}

// The game's shut-down: a window's close box asks the application to quit while the
// application's own quit loop walks the windows. Repeated to meet the races.
TEST(Application, QuitLoopWhileAWindowClosesItself) {
  for (int round = 0; round < 20; round++) {
    auto app = HeadlessApp::Start([] { return new QuittingApp(); });
    app->OnMain([] {
      (new AppClosingWindow("main"))->Show();
      (new RecordingWindow("other"))->Show();
      new RecordingWindow("hidden");
    });
    app->CloseBox("main");
    // Through the harness: the application may be gone by now, and a pointer to it with it.
    if (round % 2) app->OnMain([] { be_app->PostMessage(B_QUIT_REQUESTED); });
    EXPECT_TRUE(app->WaitUntilQuit()) << "round " << round;
    app->Quit();
    EXPECT_EQ(sLiveViews.load(), 0) << "round " << round;
  }
}

TEST(Application, SessionEndQuitsWindowsThatAreBusyOrClosing) {
  for (int round = 0; round < 20; round++) {
    RecordingWindow* busy = nullptr;
    HeadlessApp app([&] {
      busy = new RecordingWindow("busy");
      busy->Show();
      (new RecordingWindow("closing"))->Show();
    });
    for (uint32 i = 0; i < 50; i++) busy->PostMessage(i);
    app.CloseBox("closing");
    app.Quit();
    EXPECT_EQ(sLiveViews.load(), 0) << "round " << round;
  }
}

TEST(Application, AppInfoNamesTheExecutableAndTheSignature) {
  HeadlessApp app;
  app_info info;
  ASSERT_EQ(app.App()->GetAppInfo(&info), B_OK);
  char exe[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  EXPECT_EQ(info.ref.path, exe);
  EXPECT_STREQ(info.signature, app.App()->Signature());
}

TEST(Application, DisplaySessionEndAsksTheApplicationToQuit) {
  auto app = HeadlessApp::Start([] { return new QuittingApp(); });
  app->OnMain([] {
    (new RecordingWindow("one"))->Show();
    (new RecordingWindow("never shown"))->PostMessage(ZvFourCC("wait"));
  });
  app->WaitIdle();  // the message queued for a window without a thread does not count
  static_cast<HeadlessBackend*>(DisplayBackend::Get())->InjectQuit();
  EXPECT_TRUE(app->WaitUntilQuit());
  app->Quit();
  EXPECT_EQ(sLiveViews.load(), 0);
}

namespace {

// Opens a second window from its own thread and waits for it the way a modal alert does.
class OpeningWindow : public RecordingWindow {
public:
  OpeningWindow() : RecordingWindow("opener") {}
  void MessageReceived(BMessage* message) override {
    RecordingWindow::MessageReceived(message);
    if (message->what != kMsgOpenChild) return;
    auto* child = new RecordingWindow("child");
    child->Show();
    fWaitResult = WaitModal([this] { return fChildDone.load(); }) ? 1 : 0;
  }
  std::atomic<bool> fChildDone{false};
  std::atomic<int> fWaitResult{-1};
};

}  // namespace

TEST(Window, OpensAWindowFromItsThreadAndWaitsForIt) {
  OpeningWindow* opener = nullptr;
  HeadlessApp app([&] {
    opener = new OpeningWindow();
    opener->Show();
  });
  opener->PostMessage(kMsgOpenChild);
  opener->PostMessage(ZvFourCC("aftr"));
  app.WaitIdle();  // idle while the opener waits
  ASSERT_TRUE(app.IsShown("child"));
  EXPECT_EQ(opener->fWaitResult.load(), -1);

  BWindow* child = app.App()->WindowAt(1);
  ASSERT_NE(child, nullptr);
  EXPECT_STREQ(child->Title(), "child");
  child->PostTask([&] {
    opener->fChildDone = true;
    opener->WakeWindow();
    child->Quit();
  });
  app.WaitIdle();
  EXPECT_EQ(opener->fWaitResult.load(), 1);
  EXPECT_FALSE(app.IsOpen("child"));
  ASSERT_TRUE(opener->Lock());
  EXPECT_EQ(opener->fCodes, (std::vector<uint32>{kMsgOpenChild, ZvFourCC("aftr")}));
  opener->Unlock();
}

TEST(Window, SessionEndsWhileAWindowWaitsForAnother) {
  OpeningWindow* opener = nullptr;
  auto app = StartQuittingAppWith(&opener);
  opener->PostMessage(kMsgOpenChild);
  app->WaitIdle();
  ASSERT_TRUE(app->IsShown("child"));
  app->Quit();
  EXPECT_EQ(sLiveViews.load(), 0);
}

namespace {

// Built on a thread of its own, slowly: once the BWindow part is made, the constructor waits
// for the application's quit loop to pass before it goes on.
struct SlowBuild {
  std::promise<void> baseBuilt;
  std::promise<void> loopPassed;
  std::promise<void> built;
  std::atomic<bool> constructing{true};
  std::atomic<bool> deletedWhileBuilt{false};
};

class SlowlyBuiltWindow : public BWindow {
public:
  explicit SlowlyBuiltWindow(SlowBuild* build)
      : BWindow(BRect(0, 0, 19, 19), "slow", B_TITLED_WINDOW, 0), fBuild(build) {
    AddChild(new CountedView());
    build->baseBuilt.set_value();
    build->loopPassed.get_future().wait_for(std::chrono::seconds(5));
    // Only the shared record from here on: this window may be gone already.
    build->constructing = false;
  }
  ~SlowlyBuiltWindow() override {
    if (fBuild->constructing.load()) fBuild->deletedWhileBuilt = true;
  }

private:
  SlowBuild* fBuild;
};

// The game's quit loop, which then lets the window's construction end before it agrees.
class LoopThenWaitApp : public QuittingApp {
public:
  explicit LoopThenWaitApp(SlowBuild* build) : fBuild(build) {}
  bool QuitRequested() override {
    QuittingApp::QuitRequested();
    fBuild->loopPassed.set_value();
    fBuild->built.get_future().wait_for(std::chrono::seconds(5));
    return true;
  }

private:
  SlowBuild* fBuild;
};

}  // namespace

// A window counts from its first Show(): before, another thread may still be building it.
TEST(Application, CountsAWindowFromItsFirstShow) {
  HeadlessApp app;
  BWindow* window = nullptr;
  app.OnMain([&] { window = new RecordingWindow("later"); });
  EXPECT_EQ(app.App()->CountWindows(), 0);
  EXPECT_EQ(app.App()->WindowAt(0), nullptr);
  app.OnMain([&] { window->Show(); });
  EXPECT_EQ(app.App()->CountWindows(), 1);
  EXPECT_EQ(app.App()->WindowAt(0), window);
}

// The quit loop runs while a window is half built on another thread: it must leave that
// window alone, and the end of Run deletes it once it is built, never shown.
TEST(Application, QuitLoopLeavesAWindowThatIsBeingBuilt) {
  SlowBuild build;
  auto app = HeadlessApp::Start([&] { return new LoopThenWaitApp(&build); });
  app->OnMain([] { (new RecordingWindow("main"))->Show(); });
  std::thread builder([&] {
    new SlowlyBuiltWindow(&build);
    build.built.set_value();
  });
  build.baseBuilt.get_future().wait();
  app->Quit();
  builder.join();
  EXPECT_FALSE(build.deletedWhileBuilt.load());
  EXPECT_EQ(sLiveViews.load(), 0);
}
