// The application's life: Exit and the close box end it, and standard output stays quiet.
#include <string>

#include "tests/app/GameSession.h"

namespace {

TEST_F(GameSession, ExitEndsTheProgram) {
  Choose(0, 3);
  ASSERT_TRUE(fApp->WaitUntilQuit());
  EXPECT_TRUE(fApp->WindowTitles().empty());
}

TEST_F(GameSession, TheCloseBoxEndsTheProgram) {
  fApp->CloseBox(kTitle);
  ASSERT_TRUE(fApp->WaitUntilQuit());
  EXPECT_TRUE(fApp->WindowTitles().empty());
}

TEST_F(GameSession, QuitWhileTheAboutBoxIsOpenClosesBoth) {
  Choose(0, 2);
  ASSERT_TRUE(fApp->IsOpen("Zorvane Game About Box"));
  fApp->Quit();
  EXPECT_TRUE(fApp->HasQuit());
  EXPECT_TRUE(fApp->WindowTitles().empty());
}

// Standard output is for the trace lines alone: menus, the About box and quitting print none.
TEST_F(GameSession, OnlyPressesAndOutlinesPrint) {
  ::testing::internal::CaptureStdout();
  Choose(0, 0);
  Shortcut("u");
  Choose(0, 2);
  fApp->KeyDown("Zorvane Game About Box", "\x1b");
  fApp->WaitIdle();
  Load({"AB"});
  PressCell(1, 12);
  fApp->CloseBox(kTitle);
  ASSERT_TRUE(fApp->WaitUntilQuit());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Mouse Point 1, 12\n");
}

}  // namespace
