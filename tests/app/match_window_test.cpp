// The main window: its frame, views and menus, and the commands they and their shortcuts send.
#include <string>
#include <vector>

#include "app/MessageCodes.h"
#include "tests/app/GameSession.h"
#include "toolkit/interface/BAlert.h"
#include "toolkit/interface/BButton.h"
#include "toolkit/app/BMessage.h"

namespace {

// Drives a running game through the GameSession fixture and judges each command by the board text
// and the total it leaves behind. Tests that need a known position load a few rows, press a cell
// once to select its group and again to remove it, then send a command from the menu or by its
// Ctrl shortcut. Child views are read with the window locked, either by hand or through Locked.
// The About test also depends on order: a command is posted while the alert is open, and its
// effect is looked for only after the alert has closed.
constexpr const char* kAboutTitle = "Zorvane Game About Box";

// A '.' in the board text marks an empty cell, so one is enough to fail. Text with no rows at all
// counts as full.
bool IsFull(const Rows& board) {
  for (const std::string& row : board)
    if (row.find('.') != std::string::npos) return false;
  return true;
}

TEST_F(GameSession, OpensTheWindowWithTheBoardInFront) {
  EXPECT_TRUE(fApp->IsShown(kTitle));
  EXPECT_EQ(fWindow->Frame(), BRect(100, 100, 701, 426));
  EXPECT_EQ(fWindow->Type(), B_TITLED_WINDOW);
  EXPECT_EQ(fWindow->Flags(), uint32(B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE));
  const zv::testing::Frame frame = fApp->GetFrame(kTitle);
  // BRect edges are inclusive, so the sizes are one more than the differences: 701 - 100 + 1 = 602
  // and 426 - 100 + 1 = 327.
  EXPECT_EQ(frame.width, 602);
  EXPECT_EQ(frame.height, 327);

  ASSERT_TRUE(fWindow->Lock());
  EXPECT_EQ(fWindow->ChildAt(0), fView);
  EXPECT_EQ(fWindow->ChildAt(fWindow->CountChildren() - 1), fBar);
  EXPECT_EQ(fView->Frame(), BRect(0, 20, 610, 350));
  EXPECT_FALSE(fView->IsHidden());
  EXPECT_EQ(fView->ResizingMode(), uint32(B_FOLLOW_ALL));
  EXPECT_EQ(fView->Flags(), uint32(B_WILL_DRAW | B_NAVIGABLE));
  EXPECT_EQ(fView->ViewColor(), make_color(230, 230, 230));
  EXPECT_EQ(fBar->Frame().top, 0);
  fWindow->Unlock();
  EXPECT_TRUE(IsFull(Board())) << "the first board is dealt";
}

TEST_F(GameSession, MenusHoldTheirItemsInOrder) {
  struct Item {
    const char* label;
    uint32 code;
    char shortcut;
  };
  const std::vector<std::vector<Item>> menus = {
      {{"New", kMsgNew, 'N'},
       {"High Scores", kMsgHighScores, 0},
       {"About", kMsgAbout, 0},
       {"Exit", kMsgExit, 0}},
      {{"Undo", kMsgUndo, 'U'}, {"Last Game", kMsgLastGame, 'L'}, {"Hint", kMsgHint, 'H'}},
  };
  const char* titles[] = {"File", "Options"};
  ASSERT_TRUE(fWindow->Lock());
  ASSERT_EQ(fBar->CountItems(), 2);
  for (int32 m = 0; m < 2; m++) {
    EXPECT_STREQ(fBar->ItemAt(m)->Label(), titles[m]);
    BMenu* menu = fBar->SubmenuAt(m);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Layout(), B_ITEMS_IN_COLUMN);
    ASSERT_EQ(menu->CountItems(), int32(menus[size_t(m)].size()));
    for (int32 i = 0; i < menu->CountItems(); i++) {
      const Item& want = menus[size_t(m)][size_t(i)];
      BMenuItem* item = menu->ItemAt(i);
      EXPECT_STREQ(item->Label(), want.label);
      EXPECT_EQ(item->Command(), want.code) << want.label;
      uint32 modifiers = 0;
      EXPECT_EQ(item->Shortcut(&modifiers), want.shortcut) << want.label;
      // A shortcut of 0 means the item has none, and its modifiers are then left unchecked.
      if (want.shortcut != 0) {
        EXPECT_EQ(modifiers, uint32(B_CONTROL_KEY)) << want.label;
      }
    }
  }
  fWindow->Unlock();
}

TEST_F(GameSession, NewDealsAFreshBoardByMenuAndByShortcut) {
  for (bool byMenu : {true, false}) {
    Load({"AAB"});
    // A single press only selects the pair, so New has a live selection to clear as well as a
    // board to replace.
    PressCell(1, 12);
    // Choose takes the menu's index and then the item's: 0, 0 is File > New.
    if (byMenu) Choose(0, 0);
    else Shortcut("n");
    EXPECT_TRUE(IsFull(Board())) << (byMenu ? "menu" : "shortcut");
    EXPECT_EQ(Total(), 0);
    EXPECT_FALSE(Locked<bool>(fWindow, [&] { return fView->fHilighted; }));
  }
}

TEST_F(GameSession, UndoTakesBackTheLastMove) {
  // The last string is the bottom row, 12, so "AAB" lies in row 11. The two A's there are one
  // group, and the B's of column 3 in rows 11 and 12 are another.
  const Rows start = {"AAB", "BCB"};
  Load(start);
  PressCell(1, 11);
  PressCell(1, 11);
  ASSERT_EQ(Total(), 2);
  Shortcut("u");
  EXPECT_EQ(Board(), Drawn(start));
  EXPECT_EQ(Total(), 0);

  // The second round removes the other group, which is whole again only because the first undo
  // restored the board.
  PressCell(3, 11);
  PressCell(3, 11);
  ASSERT_NE(Board(), Drawn(start));
  Choose(1, 0);
  EXPECT_EQ(Board(), Drawn(start));
}

TEST_F(GameSession, UndoIsDroppedOnceTheGameIsOver) {
  Load({"AAB"});
  // Removing the two A's scores 2 and leaves a lone B, which has no partner, so the game ends
  // here.
  PressCell(1, 12);
  PressCell(1, 12);
  ASSERT_TRUE(Locked<bool>(fWindow, [&] { return fView->fGameOver; }));
  const Rows over = Board();
  Shortcut("u");
  Choose(1, 0);
  EXPECT_EQ(Board(), over);
  EXPECT_EQ(Total(), 2);
}

TEST_F(GameSession, LastGameDealsTheStartingBoardAgain) {
  const Rows first = Board();
  // Any group of the dealt board will do for a move.
  int column = 0;
  int row = 0;
  ASSERT_TRUE(Locked<bool>(fWindow, [&] {
    // The search runs on a separate engine holding a copy of the cells, so trying groups leaves
    // the view's own selection alone.
    MatchEngine probe;
    for (int c = 1; c <= 25; c++)
      for (int r = 1; r <= 12; r++) probe.fBoard[c][r] = fView->fBoard[c][r];
    for (column = 1; column <= 25; column++)
      for (row = 1; row <= 12; row++) {
        probe.BuildList(column, row);
        // Returning from inside both loops leaves column and row, captured by reference, at the
        // first cell that belongs to a group.
        if (probe.fHilighted) return true;
      }
    return false;
  }));
  PressCell(column, row);
  PressCell(column, row);
  ASSERT_NE(Board(), first);
  ASSERT_GT(Total(), 0);

  Shortcut("l");
  EXPECT_EQ(Board(), first);
  EXPECT_EQ(Total(), 0);
  // The same cell can be played again because the deal is identical, which gives the menu item a
  // changed board to restore.
  PressCell(column, row);
  PressCell(column, row);
  Choose(1, 1);
  EXPECT_EQ(Board(), first);
}

TEST_F(GameSession, AboutHoldsCommandsUntilEscapeClosesIt) {
  Load({"AAB"});
  Choose(0, 2);
  ASSERT_TRUE(fApp->IsOpen(kAboutTitle));
  BAlert* alert = nullptr;
  fApp->OnMain([&] {
    for (int32 i = 0; i < be_app->CountWindows(); i++)
      if (std::string(be_app->WindowAt(i)->Title()) == kAboutTitle)
        alert = dynamic_cast<BAlert*>(be_app->WindowAt(i));
  });
  ASSERT_NE(alert, nullptr);
  ASSERT_TRUE(alert->Lock());
  EXPECT_EQ(std::string(alert->Text()),
            "Zorvane Game v1.0\n"
            "Made by the Zorvane Vovodid team\n"
            "Contact: team@zorvanevovodid.org \xC2\xB7 man zorvane\n"
            "See ReadMe for details!");
  ASSERT_EQ(alert->CountButtons(), 1);
  EXPECT_STREQ(alert->ButtonAt(0)->Label(), "OK");
  EXPECT_EQ(alert->Shortcut(0), B_ESCAPE);
  EXPECT_EQ(alert->Type(), B_INFO_ALERT);
  alert->Unlock();

  // A command sent while the alert is open waits for it.
  fWindow->PostMessage(kMsgNew);
  fApp->WaitIdle();
  EXPECT_EQ(Board(), Drawn({"AAB"}));

  fApp->KeyDown(kAboutTitle, "\x1b");
  fApp->WaitIdle();
  EXPECT_FALSE(fApp->IsOpen(kAboutTitle));
  EXPECT_TRUE(IsFull(Board()));
}

}  // namespace
