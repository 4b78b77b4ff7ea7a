// Test fixture: a board view in a headless window laid out as the game's, with boards drawn as text.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "tests/engine/BoardText.h"
#include "tests/toolkit/Locked.h"
#include "toolkit/app/BMessage.h"
#include "toolkit/interface/BWindow.h"
#include "toolkit/testing/HeadlessTesting.h"
#include "views/MatchView.h"
#include "views/ViewMessages.h"

// 602 x 327 with the view at (0, 20)-(610, 350), as in the game, taking the keys; counts
// kMsgGameOver.
class BoardWindow : public BWindow {
public:
  BoardWindow()
      : BWindow(BRect(100, 100, 701, 426), "board", B_TITLED_WINDOW, 0),
        fView(new MatchView(BRect(0, 20, 610, 350))) {
    AddChild(fView);
    fView->MakeFocus(true);
  }

  void MessageReceived(BMessage* message) override {
    if (message->what == kMsgGameOver) fGameOvers++;
    else BWindow::MessageReceived(message);
  }

  MatchView* fView;
  std::atomic<int> fGameOvers{0};
};

class BoardViewTest : public ::testing::Test {
protected:
  static constexpr float kViewTop = 20;  // the view's origin in the window

  void SetUp() override {
    fApp = std::make_unique<zv::testing::HeadlessApp>([this] {
      fWindow = new BoardWindow();
      fWindow->Show();
    });
    fApp->WaitIdle();
  }

  // Runs `change` on the window's thread, as a handler would; the view repaints after it.
  void OnWindow(const std::function<void(MatchView&)>& change) {
    fWindow->PostTask([this, change] {
      change(*fWindow->fView);
      fWindow->fView->Invalidate();
    });
    fApp->WaitIdle();
  }

  void Load(const Rows& rows) {
    OnWindow([&](MatchView& view) { LoadBoard(view, rows); });
  }

  // Reads the view's state with the window locked.
  template <typename T>
  T Read(const std::function<T(MatchView&)>& read) {
    return Locked<T>(fWindow, [&] { return read(*fWindow->fView); });
  }

  // A press and release at a point of the view; returns what standard output got meanwhile.
  std::string Press(BPoint where, uint32 buttons = B_PRIMARY_MOUSE_BUTTON) {
    const BPoint inWindow(where.x, where.y + kViewTop);
    ::testing::internal::CaptureStdout();
    fApp->MouseDown("board", inWindow, buttons);
    fApp->MouseUp("board", inWindow);
    fApp->WaitIdle();
    return ::testing::internal::GetCapturedStdout();
  }

  // The centre of a cell.
  static BPoint Cell(int column, int row) {
    return BPoint((column - 1) * 24 + 12, (row - 1) * 24 + 12);
  }

  zv::testing::Frame Shown() const { return fApp->GetFrame("board"); }
  int64 Presented() const { return Shown().presented; }

  std::unique_ptr<zv::testing::HeadlessApp> fApp;
  BoardWindow* fWindow = nullptr;
};

// A pixel of the view's coordinates in a frame of the window.
inline rgb_color ViewPixel(const zv::testing::Frame& frame, int x, int y) {
  return frame.At(x, y + 20);
}
