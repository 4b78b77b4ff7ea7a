// The menu bar: fitting the window, opening menus, choosing items, closing, and shortcuts.
#include <gtest/gtest.h>

#include <functional>

#include "tests/toolkit/Locked.h"
#include "tests/toolkit/WidgetTestWindow.h"
#include "toolkit/testing/HeadlessTesting.h"
#include "toolkit/interface/WidgetLook.h"

using namespace widgets_test;
using zv::testing::HeadlessApp;

namespace {

class MenuTest : public WidgetTest {
protected:
  // Gives the menu's position in the bar, or -1 when none is open.
  int32 OpenIndex() {
    return Locked<int32>(fWindow, [&] { return fWindow->fBar->OpenIndex(); });
  }
  BPoint Title(int32 index) {
    return Locked<BPoint>(fWindow, [&] { return fWindow->TitleCentre(index); });
  }
  // Tests ask for this only after a menu has been opened, since the index is an item of that menu.
  BPoint Item(int32 index) {
    return Locked<BPoint>(fWindow, [&] { return fWindow->ItemCentre(index); });
  }
  size_t Presses() {
    return Locked<size_t>(fWindow, [&] { return fWindow->fContent->fPresses.size(); });
  }

  // The ASSERT leaves only this helper, not the calling test, which carries on after recording the
  // failure.
  void OpenByClick(int32 title) {
    fApp->Click(fWindow, Title(title));
    fApp->WaitIdle();
    ASSERT_EQ(OpenIndex(), title);
  }
};

}  // namespace

TEST_F(MenuTest, BarTakesTheWindowsWidthAndItsOwnHeight) {
  const BRect frame = Locked<BRect>(fWindow, [&] { return fWindow->fBar->Frame(); });
  // BRect edges are inclusive, so this is 602 pixels wide and 19 high. Row 9 below is thus inside
  // the bar and row 25 under it.
  EXPECT_EQ(frame, BRect(0, 0, 601, 18));
  // The bar is painted across the window, titles included.
  EXPECT_NE(fApp->Pixel(fWindow, 600, 9), fApp->Pixel(fWindow, 600, 25));
}

TEST_F(MenuTest, ClickingATitleAndThenAnItemSendsItsCodeOnce) {
  struct Case {
    int32 menu;
    int32 item;
    uint32 code;
  };
  const Case cases[] = {{0, 0, kMsgNew},  {0, 1, kMsgHighScores}, {0, 2, kMsgAbout},
                        {0, 3, kMsgExit}, {1, 0, kMsgUndo},       {1, 1, kMsgLastGame}};
  // Grows with the window's own list, which is not cleared between cases: after the third pass
  // both hold New, High Scores, About. Comparing whole lists catches a code sent twice as well as
  // a wrong one.
  std::vector<uint32> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "menu " << c.menu << " item " << c.item);
    OpenByClick(c.menu);
    EXPECT_EQ(Locked<BView*>(fWindow, [&] { return fWindow->OverlayView(); }), fWindow->fBar);
    fApp->Click(fWindow, Item(c.item));
    fApp->WaitIdle();
    expected.push_back(c.code);
    EXPECT_EQ(fWindow->Codes(), expected);
    EXPECT_EQ(OpenIndex(), -1);
  }
  // The window's handler got them all; the views under the menus got neither codes nor presses.
  EXPECT_EQ(Presses(), 0u);
  EXPECT_TRUE(Locked<bool>(fWindow, [&] { return fWindow->fContent->fMessages.empty(); }));
  EXPECT_EQ(Locked<BView*>(fWindow, [&] { return fWindow->OverlayView(); }), nullptr);
}

TEST_F(MenuTest, PressDraggedToAnItemAndReleasedChoosesIt) {
  fApp->MouseDown(fWindow, Title(1));
  fApp->WaitIdle();
  // Both points are taken while the button is still down, because the press alone has opened the
  // menu. The drag crosses Undo first, so the test also shows that only the item under the release
  // counts.
  const BPoint undo = Item(0), lastGame = Item(1);
  fApp->MouseMove(fWindow, undo, B_PRIMARY_MOUSE_BUTTON);
  fApp->MouseMove(fWindow, lastGame, B_PRIMARY_MOUSE_BUTTON);
  fApp->MouseUp(fWindow, lastGame);
  fApp->WaitIdle();
  EXPECT_EQ(fWindow->Codes(), std::vector<uint32>{kMsgLastGame});
  EXPECT_EQ(OpenIndex(), -1);
}

TEST_F(MenuTest, PointerHighlightsTheItemUnderIt) {
  OpenByClick(0);
  const BPoint about = Item(2);
  fApp->MouseMove(fWindow, about);
  fApp->WaitIdle();
  EXPECT_EQ(Locked<int32>(fWindow, [&] { return fWindow->fBar->HighlightedIndex(); }), 2);
  // Left of the label, inside the highlight band.
  EXPECT_EQ(fApp->Pixel(fWindow, int(about.x) - 60, int(about.y)), WidgetLook::kHighlight);
  // The same offset on a row the pointer is not over keeps the plain background, so the highlight
  // covers one item and not the whole menu.
  const BPoint exit = Item(3);
  EXPECT_EQ(fApp->Pixel(fWindow, int(exit.x) - 60, int(exit.y)), WidgetLook::kMenuBackground);

  // Moving onto the other title switches menus without a click.
  fApp->MouseMove(fWindow, Title(1));
  fApp->WaitIdle();
  EXPECT_EQ(OpenIndex(), 1);
  // Neither hovering over an item nor switching menus may send a code.
  EXPECT_TRUE(fWindow->Codes().empty());
}

TEST_F(MenuTest, EscapeOrAClickElsewhereClosesWithoutACommand) {
  OpenByClick(0);
  fApp->KeyDown(fWindow, "\x1b");
  fApp->WaitIdle();
  EXPECT_EQ(OpenIndex(), -1);

  OpenByClick(0);
  fApp->Click(fWindow, BPoint(400, 200));  // over the content view, away from the menu
  fApp->WaitIdle();
  EXPECT_EQ(OpenIndex(), -1);
  EXPECT_EQ(Presses(), 0u) << "the click that closes a menu goes nowhere else";

  OpenByClick(1);
  fApp->Click(fWindow, Title(1));  // its own title again
  fApp->WaitIdle();
  EXPECT_EQ(OpenIndex(), -1);

  EXPECT_TRUE(fWindow->Codes().empty());
  // With the menus closed, presses reach the view again and keys its focus.
  fApp->Click(fWindow, BPoint(400, 200));
  fApp->WaitIdle();
  // This is the second click at the same point; a count of 1 means the earlier one, which closed
  // the menu, was never passed on late.
  EXPECT_EQ(Presses(), 1u);
  EXPECT_EQ(Locked<BView*>(fWindow, [&] { return fWindow->OverlayView(); }), nullptr);
}

TEST_F(MenuTest, ShortcutsSendTheItemsCodeInEitherCase) {
  struct Case {
    const char* key;
    uint32 modifiers;
    uint32 code;  // 0: nothing
  };
  const Case cases[] = {
      {"n", B_CONTROL_KEY, kMsgNew},
      {"N", B_CONTROL_KEY, kMsgNew},
      {"N", B_CONTROL_KEY | B_SHIFT_KEY, kMsgNew},
      {"u", B_CONTROL_KEY, kMsgUndo},
      {"L", B_CONTROL_KEY, kMsgLastGame},
      {"n", 0, 0},              // a bare letter is typing, not a command
      {"n", B_OPTION_KEY, 0},   // nor is it with another modifier
      {"h", B_CONTROL_KEY, 0},  // an item without a shortcut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " modifiers " << c.modifiers);
    // Codes from earlier cases stay in the list, so each case is judged by how much it adds.
    const size_t before = fWindow->Codes().size();
    fApp->KeyDown(fWindow, c.key, c.modifiers);
    fApp->WaitIdle();
    const std::vector<uint32> codes = fWindow->Codes();
    if (c.code == 0) {
      EXPECT_EQ(codes.size(), before);
    } else {
      // Must be fatal: back() on an empty list is undefined, which is what a missing first code
      // would lead to.
      ASSERT_EQ(codes.size(), before + 1);
      EXPECT_EQ(codes.back(), c.code);
    }
  }
  // The content view is not the focus, so no key reached a view.
  EXPECT_TRUE(Locked<bool>(fWindow, [&] { return fWindow->fContent->fKeys.empty(); }));
}

TEST_F(MenuTest, AnOpenMenuOwnsTheKeyboardSoShortcutsDoNotActBehindIt) {
  OpenByClick(0);
  fApp->KeyDown(fWindow, "u", B_CONTROL_KEY);
  fApp->KeyDown(fWindow, "n", B_CONTROL_KEY);
  fApp->WaitIdle();
  EXPECT_TRUE(fWindow->Codes().empty());
  // The menu is still open, so the two shortcuts were swallowed without closing it either.
  EXPECT_EQ(OpenIndex(), 0);
  // Closed, the menu gives the shortcuts back.
  fApp->KeyDown(fWindow, "\x1b");
  fApp->KeyDown(fWindow, "u", B_CONTROL_KEY);
  fApp->WaitIdle();
  EXPECT_EQ(fWindow->Codes(), std::vector<uint32>{kMsgUndo});
}

TEST_F(MenuTest, KeyboardMovesThroughItemsAndMenus) {
  OpenByClick(0);
  for (const char* key : {"\x1f", "\x1f", "\x1e"}) fApp->KeyDown(fWindow, key);  // down, down, up
  fApp->WaitIdle();
  EXPECT_EQ(Locked<int32>(fWindow, [&] { return fWindow->fBar->HighlightedIndex(); }), 0);
  fApp->KeyDown(fWindow, "\x1d");  // right: the next menu, its first item under the keyboard
  fApp->WaitIdle();
  EXPECT_EQ(OpenIndex(), 1);
  EXPECT_EQ(Locked<int32>(fWindow, [&] { return fWindow->fBar->HighlightedIndex(); }), 0);
  fApp->KeyDown(fWindow, "\x1f");
  fApp->KeyDown(fWindow, "\n");
  fApp->WaitIdle();
  EXPECT_EQ(fWindow->Codes(), std::vector<uint32>{kMsgLastGame});
}

TEST_F(MenuTest, DisabledItemsNeitherChooseNorAnswerTheirShortcut) {
  // The item is changed from the test's thread, so the window must be locked to keep its own
  // thread from using the menu meanwhile.
  ASSERT_TRUE(fWindow->Lock());
  fWindow->fFile->ItemAt(0)->SetEnabled(false);
  fWindow->Unlock();
  // Sent before the menu opens, since an open menu would swallow the shortcut and hide whether the
  // disabled item refused it.
  fApp->KeyDown(fWindow, "n", B_CONTROL_KEY);
  OpenByClick(0);
  fApp->Click(fWindow, Item(0));
  fApp->WaitIdle();
  EXPECT_TRUE(fWindow->Codes().empty());
  EXPECT_EQ(OpenIndex(), 0) << "a click on a disabled item leaves the menu open";

  // The menu has to close before the shortcut is tried again. Keys are handled in the order
  // posted, so no wait is needed between them.
  fApp->KeyDown(fWindow, "\x1b");
  ASSERT_TRUE(fWindow->Lock());
  fWindow->fFile->ItemAt(0)->SetEnabled(true);
  fWindow->Unlock();
  fApp->KeyDown(fWindow, "n", B_CONTROL_KEY);
  fApp->WaitIdle();
  EXPECT_EQ(fWindow->Codes(), std::vector<uint32>{kMsgNew});
}

TEST_F(MenuTest, RemovedItemsTakeTheirShortcutsAlong) {
  ASSERT_TRUE(fWindow->Lock());
  EXPECT_TRUE(fWindow->HasShortcut('u', B_CONTROL_KEY));
  // The cast marks the argument as an index, where a bare 0 could also be taken for a null item
  // pointer. The removed item then belongs to the test, which deletes it.
  BMenuItem* undo = fWindow->fOptions->RemoveItem(int32(0));
  EXPECT_FALSE(fWindow->HasShortcut('u', B_CONTROL_KEY));
  delete undo;
  // Deleting the bar (as the window does) leaves no shortcut behind.
  fWindow->fBar->RemoveSelf();
  EXPECT_FALSE(fWindow->HasShortcut('n', B_CONTROL_KEY));
  // Once out of the window the bar is the test's to delete, and fBar must not be used after this.
  delete fWindow->fBar;
  fWindow->Unlock();
}

TEST(MenuItem, ShortcutLabelsAsLinuxDesktopsWriteThem) {
  struct Case {
    char key;
    uint32 modifiers;
    const char* label;
  };
  // Letters are shown in upper case whichever case the item was given, Shift follows Ctrl, and an
  // item with key 0 has an empty label even when modifiers are set.
  const Case cases[] = {
      {'N', B_CONTROL_KEY, "Ctrl+N"},
      {'n', 0, "Ctrl+N"},  // no modifiers given means Ctrl
      {'s', B_CONTROL_KEY | B_SHIFT_KEY, "Ctrl+Shift+S"},
      {'q', B_OPTION_KEY, "Alt+Q"},
      {B_DELETE, B_CONTROL_KEY, "Ctrl+Del"},
      {0, B_CONTROL_KEY, ""},
  };
  for (const Case& c : cases) {
    BMenuItem item("Item", nullptr, c.key, c.modifiers);
    EXPECT_EQ(item.ShortcutLabel(), c.label);
  }
}
