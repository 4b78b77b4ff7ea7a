// Test fixture: the game's own application and main window, run headless.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/Application1.h"
#include "app/MatchWindow.h"
#include "tests/engine/BoardText.h"
#include "tests/toolkit/Locked.h"
#include "tests/views/ScoreFiles.h"
#include "toolkit/interface/BApplication.h"
#include "toolkit/interface/BMenuBar.h"
#include "toolkit/interface/BMenuItem.h"
#include "toolkit/testing/HeadlessTesting.h"
#include "views/MatchView.h"

class GameSession : public ::testing::Test {
protected:
  static constexpr const char* kTitle = "Zorvane Vovodid";

  void SetUp() override {
    fApp = zv::testing::HeadlessApp::Start([] { return new Application1(); });
    fApp->WaitIdle();
    fApp->OnMain([this] {
      ASSERT_EQ(be_app->CountWindows(), 1);
      fWindow = dynamic_cast<MatchWindow*>(be_app->WindowAt(0));
    });
    ASSERT_NE(fWindow, nullptr);
    ASSERT_TRUE(fWindow->Lock());
    fView = dynamic_cast<MatchView*>(fWindow->FindView("MatchView"));
    fBar = dynamic_cast<BMenuBar*>(fWindow->FindView("MenuBar"));
    fWindow->Unlock();
    ASSERT_NE(fView, nullptr);
    ASSERT_NE(fBar, nullptr);
  }

  Rows Board() {
    return Locked<Rows>(fWindow, [&] { return Render(*fView); });
  }
  int32 Total() {
    return Locked<int32>(fWindow, [&] { return fView->fTotalScore; });
  }

  // Puts a board in place on the window's thread, as if it had been dealt.
  void Load(const Rows& rows) {
    fWindow->PostTask([&] {
      LoadBoard(*fView, rows);
      fView->Invalidate();
    });
    fApp->WaitIdle();
  }

  // A press and release on a cell of the board.
  void PressCell(int column, int row) {
    const BPoint where((column - 1) * 24 + 12, 20 + (row - 1) * 24 + 12);
    fApp->Click(kTitle, where);
    fApp->WaitIdle();
  }

  void Shortcut(const char* letter) {
    fApp->KeyDown(kTitle, letter, B_CONTROL_KEY);
    fApp->WaitIdle();
  }

  // Clicks a menu's title, as a player does, which opens the menu.
  void ClickTitle(int32 menu) {
    const BPoint title = Locked<BPoint>(fWindow, [&] {
      const BRect frame = fBar->ItemAt(menu)->Frame();
      return fBar->ConvertToWindow(
          BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2));
    });
    fApp->Click(kTitle, title);
    fApp->WaitIdle();
  }

  // The centre of an item of the open menu, in window coordinates.
  BPoint ItemPoint(int32 menu, int32 item) {
    return Locked<BPoint>(fWindow, [&] {
      const BRect open = fBar->OpenMenuFrame();
      const BRect frame = fBar->SubmenuAt(menu)->ItemAt(item)->Frame();
      return fBar->ConvertToWindow(BPoint(open.left + (frame.left + frame.right) / 2,
                                          open.top + (frame.top + frame.bottom) / 2));
    });
  }

  // Opens a menu by its title and clicks one of its items, as a player does.
  void Choose(int32 menu, int32 item) {
    ClickTitle(menu);
    fApp->Click(kTitle, ItemPoint(menu, item));
    fApp->WaitIdle();
  }

  // Made before the application, so that its window keeps the table here and not beside the
  // test binary, where parallel runs would share it.
  score_test::ScoreDirectory fDirectory;
  std::unique_ptr<zv::testing::HeadlessApp> fApp;
  MatchWindow* fWindow = nullptr;
  MatchView* fView = nullptr;
  BMenuBar* fBar = nullptr;
};
