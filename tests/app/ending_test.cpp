// Ending the game at awkward moments: behind the About alert, during a name entry, with a menu
// open. Each ends the program, leaves no window and nothing saved that was not chosen; the
// sanitizer build sees that nothing leaks. The times are printed, not judged.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "app/MessageCodes.h"
#include "tests/app/GameSession.h"
#include "toolkit/interface/BApplication.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kAboutTitle = "Zorvane Game About Box";

class Ending : public GameSession {
protected:
  // Waits for the program to end after `trigger`; only a hang takes the whole limit.
  void ExpectEndsAfter(const char* what, const std::function<void()>& trigger) {
    const Clock::time_point start = Clock::now();
    trigger();
    ASSERT_TRUE(fApp->WaitUntilQuit(std::chrono::seconds(20))) << what << ": the program hangs";
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::fprintf(stderr, "ending: %s: %.1f ms\n", what, ms);
    EXPECT_TRUE(fApp->WindowTitles().empty()) << what;
  }

  void OpenMenu(int32 menu) {
    ClickTitle(menu);
    ASSERT_EQ(Locked<int32>(fWindow, [&] { return fBar->OpenIndex(); }), menu);
  }
};

// Behind the alert the window handles nothing: an Exit sent meanwhile waits, and ends the
// program as soon as the alert is closed.
TEST_F(Ending, ExitQueuedBehindTheAboutAlertEndsOnceItCloses) {
  Choose(0, 2);
  ASSERT_TRUE(fApp->IsOpen(kAboutTitle));
  fWindow->PostMessage(kMsgExit);
  fApp->WaitIdle();
  EXPECT_FALSE(fApp->HasQuit());
  EXPECT_TRUE(fApp->IsOpen(kAboutTitle));
  ExpectEndsAfter("Exit behind the About alert, from Escape",
                  [&] { fApp->KeyDown(kAboutTitle, "\x1b"); });
}

// The close box while a name is being typed: the program ends and the name is not saved.
TEST_F(Ending, CloseBoxDuringANameEntry) {
  ASSERT_TRUE(fWindow->Lock());
  LoadBoard(*fView, {"AA", "BB"});
  fView->fTotalScore = 496;
  fWindow->Unlock();
  for (int i = 0; i < 4; i++) PressCell(1, 12);
  auto* scores = dynamic_cast<ScoreView*>(fWindow->FindView("ScoreView"));
  ASSERT_FALSE(Locked<bool>(fWindow, [&] { return scores->IsDismissed(); })) << "no name entry";
  fApp->Type(kTitle, "Gone");
  fApp->WaitIdle();
  ExpectEndsAfter("close box during a name entry", [&] { fApp->CloseBox(kTitle); });
  EXPECT_EQ(score_test::RowsOf(*score_test::MakeView()), score_test::FreshRows());
}

// With a menu open, however the end comes: Exit from the other menu, the close box, or a quit
// request from outside (what SIGTERM sends; the real program's SIGTERM is in ending_e2e.sh).
TEST_F(Ending, ExitWhileAMenuIsOpen) {
  OpenMenu(1);
  OpenMenu(0);  // the File title, pressed while Options is open
  const BPoint exit = Locked<BPoint>(fWindow, [&] {
    const BRect open = fBar->OpenMenuFrame();
    const BRect frame = fBar->SubmenuAt(0)->ItemAt(3)->Frame();
    return fBar->ConvertToWindow(BPoint(open.left + (frame.left + frame.right) / 2,
                                        open.top + (frame.top + frame.bottom) / 2));
  });
  ExpectEndsAfter("Exit from the File menu, opened over Options",
                  [&] { fApp->Click(kTitle, exit); });
}

TEST_F(Ending, CloseBoxWhileAMenuIsOpen) {
  OpenMenu(1);
  ExpectEndsAfter("close box with the Options menu open", [&] { fApp->CloseBox(kTitle); });
}

TEST_F(Ending, QuitRequestWhileAMenuIsOpen) {
  OpenMenu(0);
  ExpectEndsAfter("quit request with the File menu open",
                  [&] { fApp->OnMain([] { be_app->PostMessage(B_QUIT_REQUESTED); }); });
}

}  // namespace
