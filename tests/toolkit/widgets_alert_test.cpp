// The alert: its window and placement, how Go() answers, what the caller does meanwhile, and
// that the alert is gone afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/toolkit/QuittingApp.h"
#include "tests/TestPictures.h"
#include "tests/toolkit/WidgetTestWindow.h"
#include "toolkit/interface/BAlert.h"
#include "toolkit/interface/BApplication.h"
#include "toolkit/testing/HeadlessTesting.h"
#include "toolkit/interface/WidgetLook.h"

using namespace widgets_test;
using zv::testing::HeadlessApp;

namespace {

constexpr uint32 kMsgOneButton = ZvFourCC("tal1");
constexpr uint32 kMsgThreeButtons = ZvFourCC("tal3");
constexpr uint32 kMsgLater = ZvFourCC("tlat");
constexpr const char* kTitle = "Zorvane Game About Box";
constexpr int32 kNotReturned = -100;

std::atomic<int> sLiveAlerts{0};
// What the last Go() returned, for callers that are gone by the time a test looks.
std::atomic<int32> sLastResult{kNotReturned};

class CountedAlert : public BAlert {
public:
  CountedAlert(const char* text, const char* b0, const char* b1 = nullptr, const char* b2 = nullptr)
      : BAlert(kTitle, text, b0, b1, b2, B_WIDTH_AS_USUAL, B_INFO_ALERT) {
    ++sLiveAlerts;
  }
  ~CountedAlert() override { --sLiveAlerts; }
};

// Opens alerts from its own thread, as the game's window does for About.
class AlertingWindow : public TestWindow {
public:
  AlertingWindow() : TestWindow("caller") {}

  void MessageReceived(BMessage* message) override {
    TestWindow::MessageReceived(message);
    BAlert* alert = nullptr;
    if (message->what == kMsgOneButton) {
      alert = new CountedAlert(
          "Zorvane Game v1.0\nBy the author\nwrite@example.org\nSee ReadMe for details!", "OK");
      alert->SetShortcut(0, B_ESCAPE);
    } else if (message->what == kMsgThreeButtons) {
      alert = new CountedAlert("Keep this board?", "Cancel", "Discard", "Keep");
    }
    if (alert) {
      fAlertFrame = alert->Frame();
      fResult = alert->Go();
      sLastResult = fResult.load();
    }
  }

  std::atomic<int32> fResult{kNotReturned};
  BRect fAlertFrame;  // window thread; read once the window is idle
};

// The game's way of ending: make every window quit, then agree.

BWindow* FindAlert(HeadlessApp& app) {
  BWindow* found = nullptr;
  app.OnMain([&] {
    for (int32 i = 0; i < be_app->CountWindows(); i++) {
      if (dynamic_cast<BAlert*>(be_app->WindowAt(i))) found = be_app->WindowAt(i);
    }
  });
  return found;
}

// Waits until a plain thread's alert is on screen: only then is it wholly constructed.
// The display shows it a moment before the application lists it, so wait for both.
BWindow* WaitForShownAlert(HeadlessApp& app) {
  for (;;) {
    if (app.IsShown(kTitle)) {
      if (BWindow* alert = FindAlert(app)) return alert;
    }
    app.WaitIdle();
    std::this_thread::yield();
  }
}

BPoint ButtonCentre(BWindow* alert, int32 index) {
  alert->Lock();
  BButton* button = static_cast<BAlert*>(alert)->ButtonAt(index);
  const BRect frame = button->ConvertToWindow(button->Bounds());
  alert->Unlock();
  return BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
}

class AlertTest : public ::testing::Test {
protected:
  void SetUp() override {
    fApp = std::make_unique<HeadlessApp>([this] {
      fWindow = new AlertingWindow();
      fWindow->Show();
    });
    fApp->WaitIdle();
  }

  // Opens an alert from the caller's thread and returns it once it shows.
  BWindow* Open(uint32 code) {
    fWindow->PostMessage(code);
    fApp->WaitIdle();
    BWindow* alert = FindAlert(*fApp);
    EXPECT_NE(alert, nullptr);
    EXPECT_TRUE(alert && fApp->IsShown(alert));
    return alert;
  }

  std::unique_ptr<HeadlessApp> fApp;
  AlertingWindow* fWindow = nullptr;
};

}  // namespace

TEST_F(AlertTest, ReturnsTheIndexOfTheButtonThatClosedIt) {
  enum Action { kClick, kKey, kCloseBox };
  struct Case {
    uint32 alert;
    Action action;
    int32 button;  // clicked
    const char* key;
    int32 expected;
  };
  const Case cases[] = {
      {kMsgOneButton, kClick, 0, nullptr, 0},
      {kMsgOneButton, kKey, 0, "\x1b", 0},        // Escape, bound to OK
      {kMsgOneButton, kKey, 0, "\n", 0},          // Enter: the default button
      {kMsgOneButton, kCloseBox, 0, nullptr, 0},  // the close box counts as Escape
      {kMsgThreeButtons, kClick, 1, nullptr, 1},
      {kMsgThreeButtons, kClick, 0, nullptr, 0},
      {kMsgThreeButtons, kKey, 0, "\n", 2},
      {kMsgThreeButtons, kCloseBox, 0, nullptr, -1},  // no Escape button: no choice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    fWindow->fResult = kNotReturned;
    BWindow* alert = Open(c.alert);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(sLiveAlerts.load(), 1);
    EXPECT_EQ(fWindow->fResult.load(), kNotReturned) << "Go() waits for the choice";
    switch (c.action) {
      case kClick: fApp->Click(alert, ButtonCentre(alert, c.button)); break;
      case kKey: fApp->KeyDown(alert, c.key); break;
      case kCloseBox: fApp->CloseBox(alert); break;
    }
    fApp->WaitIdle();
    EXPECT_EQ(fWindow->fResult.load(), c.expected);
    EXPECT_EQ(sLiveAlerts.load(), 0) << "the alert deletes itself";
    EXPECT_EQ(FindAlert(*fApp), nullptr);
  }
}

TEST_F(AlertTest, EscapeDoesNothingUnlessBound) {
  BWindow* alert = Open(kMsgThreeButtons);
  fApp->KeyDown(alert, "\x1b");
  fApp->WaitIdle();
  EXPECT_EQ(fWindow->fResult.load(), kNotReturned);
  fApp->KeyDown(alert, "\n");
  fApp->WaitIdle();
  EXPECT_EQ(fWindow->fResult.load(), 2);
}

TEST_F(AlertTest, CallerTakesNoInputMeanwhileAndHandlesWhatWasPostedOnceGoReturns) {
  // Where File and its New item are, from the menu opened by hand and closed again.
  ASSERT_TRUE(fWindow->Lock());
  const BPoint file = fWindow->TitleCentre(0);
  fWindow->fBar->OpenMenu(0);
  const BPoint item = fWindow->ItemCentre(0);
  fWindow->fBar->OpenMenu(-1);
  fWindow->Unlock();
  fApp->WaitIdle();
  const zv::testing::Frame before = fApp->GetFrame(fWindow);
  BWindow* alert = Open(kMsgOneButton);
  fWindow->PostMessage(kMsgLater);
  // Input aimed at the caller is dropped, not kept for later: a shortcut, a press on the
  // content, and a click on the File menu, then on its New item.
  fApp->KeyDown(fWindow, "n", B_CONTROL_KEY);
  fApp->Click(fWindow, BPoint(300, 150));
  fApp->Click(fWindow, file);
  fApp->Click(fWindow, item);
  fApp->WaitIdle();
  EXPECT_EQ(fWindow->Codes(), std::vector<uint32>{kMsgOneButton});
  // The caller keeps showing its last frame.
  EXPECT_EQ(fApp->GetFrame(fWindow).pixels, before.pixels);

  // The alert still takes its keys: Escape chooses OK.
  fApp->KeyDown(alert, "\x1b");
  fApp->WaitIdle();
  EXPECT_EQ(sLiveAlerts.load(), 0);
  EXPECT_EQ(fWindow->Codes(), (std::vector<uint32>{kMsgOneButton, kMsgLater}));
  fWindow->Lock();
  EXPECT_TRUE(fWindow->fContent->fPresses.empty());
  EXPECT_EQ(fWindow->fBar->OpenIndex(), -1);
  fWindow->Unlock();

  // Afterwards input reaches the caller again.
  fApp->KeyDown(fWindow, "n", B_CONTROL_KEY);
  fApp->WaitIdle();
  EXPECT_EQ(fWindow->Codes(), (std::vector<uint32>{kMsgOneButton, kMsgLater, kMsgNew}));
}

TEST_F(AlertTest, CloseBoxBehindTheAlertWaitsAndClosesTheCallerAfter) {
  BWindow* alert = Open(kMsgOneButton);
  fApp->CloseBox(fWindow);
  fApp->WaitIdle();
  EXPECT_TRUE(fApp->IsOpen("caller"));
  fApp->Click(alert, ButtonCentre(alert, 0));
  fApp->WaitIdle();
  EXPECT_EQ(sLastResult.load(), 0);
  EXPECT_FALSE(fApp->IsOpen("caller"));
}

TEST_F(AlertTest, ScreenshotOfTheAboutBox) {
  BWindow* alert = Open(kMsgOneButton);
  ASSERT_NE(alert, nullptr);
  EXPECT_TRUE(fApp->SavePng(alert, PicturePath("widgets_alert.png").c_str()));
  // The default button's ring, the icon's disc and the text's dark pixels are all there.
  const BPoint ok = ButtonCentre(alert, 0);
  const zv::testing::Frame frame = fApp->GetFrame(alert);
  int dark = 0;
  for (int y = 16; y < 30; y++) {
    for (int x = 64; x < frame.width; x++) dark += frame.At(x, y).red < 100 ? 1 : 0;
  }
  EXPECT_GT(dark, 20) << "the first line of text";
  EXPECT_EQ(frame.At(32, 20), WidgetLook::kHighlight) << "the info icon";
  EXPECT_EQ(frame.At(int(ok.x), int(ok.y) - 12), WidgetLook::kHighlight)
      << "the default button's ring";
  fApp->KeyDown(alert, "\x1b");
  fApp->WaitIdle();
}

TEST_F(AlertTest, SitsCentredOverTheCallerWithItsButtonsAtTheBottomRight) {
  BWindow* alert = Open(kMsgThreeButtons);
  const BRect caller(100, 100, 701, 426);
  const BRect frame = fWindow->fAlertFrame;
  EXPECT_NEAR((frame.left + frame.right) / 2, (caller.left + caller.right) / 2, 1);
  EXPECT_NEAR((frame.top + frame.bottom) / 2, (caller.top + caller.bottom) / 2, 1);

  ASSERT_TRUE(alert->Lock());
  auto* typed = static_cast<BAlert*>(alert);
  ASSERT_EQ(typed->CountButtons(), 3);
  const BRect bounds = alert->Bounds();
  float previousRight = -1;
  for (int32 i = 0; i < 3; i++) {
    const BRect button = typed->ButtonAt(i)->ConvertToWindow(typed->ButtonAt(i)->Bounds());
    EXPECT_GT(button.left, previousRight) << "button " << i << " lies right of the one before";
    EXPECT_GT(button.top, bounds.Height() / 2);
    previousRight = button.right;
  }
  EXPECT_GT(previousRight, bounds.right - 20);
  EXPECT_TRUE(typed->ButtonAt(2)->IsDefault());
  alert->Unlock();
  fApp->KeyDown(alert, "\n");
  fApp->WaitIdle();
}

TEST(Alert, GoFromAPlainThreadBlocksUntilChosen) {
  HeadlessApp app;
  std::atomic<int32> result{kNotReturned};
  std::thread caller([&] {
    auto* alert = new CountedAlert("Plain thread", "No", "Yes");
    result = alert->Go();
  });
  BWindow* alert = WaitForShownAlert(app);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(result.load(), kNotReturned);
  app.Click(alert, ButtonCentre(alert, 0));
  caller.join();
  EXPECT_EQ(result.load(), 0);
  app.WaitIdle();
  EXPECT_EQ(sLiveAlerts.load(), 0);
}

TEST(Alert, GoOnTheApplicationsThreadAnswersAtOnce) {
  // That thread carries every window's input, so waiting there could never end.
  HeadlessApp app;
  int32 result = kNotReturned;
  ASSERT_TRUE(app.OnMain([&] { result = (new CountedAlert("Main thread", "OK"))->Go(); }));
  EXPECT_EQ(result, -1);
  app.WaitIdle();
  EXPECT_EQ(sLiveAlerts.load(), 0);
}

TEST(Alert, QuittingWhileGoWaitsReturnsMinusOneAndLeavesNothing) {
  AlertingWindow* window = nullptr;
  auto app = StartQuittingAppWith(&window);
  window->PostMessage(kMsgOneButton);
  app->WaitIdle();
  ASSERT_NE(FindAlert(*app), nullptr);
  sLastResult = kNotReturned;
  app->Quit();
  EXPECT_EQ(sLastResult.load(), -1);
  EXPECT_EQ(sLiveAlerts.load(), 0);
}

TEST(Alert, ClosedByTheQuitLoopFirstGoReturnsMinusOne) {
  // Go() on a plain thread while the application ends: the quit loop closes the alert.
  auto app = HeadlessApp::Start([] { return new QuittingApp(); });
  std::atomic<int32> result{kNotReturned};
  std::thread caller([&] {
    auto* alert = new CountedAlert("Closing", "OK");
    result = alert->Go();
  });
  ASSERT_NE(WaitForShownAlert(*app), nullptr);
  app->Quit();
  caller.join();
  EXPECT_EQ(result.load(), -1);
  EXPECT_EQ(sLiveAlerts.load(), 0);
}
