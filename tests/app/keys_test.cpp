// The game's window by keys: the menus by F10, the high-score view's own keys, Ctrl+Q and
// Ctrl+W, and no key acting behind the About alert, an open menu or the high-score view.
#include <string>
#include <utility>
#include <vector>

#include "app/MessageCodes.h"
#include "tests/app/GameSession.h"
#include "toolkit/interface/BTextControl.h"
#include "views/ScoreView.h"

namespace {

constexpr const char* kAboutTitle = "Zorvane Game About Box";
const char kF10[] = {B_FUNCTION_KEY, 0};
const char kLeft[] = {B_LEFT_ARROW, 0};
const char kRight[] = {B_RIGHT_ARROW, 0};
const char kDown[] = {B_DOWN_ARROW, 0};
const char kReturn[] = {B_ENTER, 0};
const char kEscape[] = {B_ESCAPE, 0};
const char kTab[] = {B_TAB, 0};

class Keys : public GameSession {
protected:
  void SetUp() override {
    GameSession::SetUp();
    fScores = dynamic_cast<ScoreView*>(fWindow->FindView("ScoreView"));
    ASSERT_NE(fScores, nullptr);
  }

  void Key(const char* bytes, uint32 modifiers = 0) {
    fApp->KeyDown(kTitle, bytes, modifiers, bytes[0] == B_FUNCTION_KEY ? B_F10_KEY : 0);
    fApp->WaitIdle();
  }

  // Ends a game with 110 points, which the fresh table takes: the name entry is shown.
  void EndInAnEntry() {
    Load({"AAAAAAAAAAA"});
    PressCell(1, 12);
    PressCell(1, 12);
    ASSERT_FALSE(Locked<bool>(fWindow, [&] { return fScores->IsDismissed(); }));
  }

  std::string Best() {
    return Locked<std::string>(fWindow, [&] {
      return std::string(fScores->Row(0).name) + " " + std::to_string(fScores->Row(0).score);
    });
  }
  // "board", "entry" or "table".
  std::string Shows() {
    return Locked<std::string>(fWindow, [&] {
      if (fWindow->CurrentView() == kViewBoard) return std::string("board");
      return std::string(fScores->IsDismissed() ? "table" : "entry");
    });
  }
  int32 OpenMenu() {
    return Locked<int32>(fWindow, [&] { return fBar->OpenIndex(); });
  }
  int32 Highlighted() {
    return Locked<int32>(fWindow, [&] { return fBar->HighlightedIndex(); });
  }
  bool CursorShown() {
    return Locked<bool>(fWindow, [&] { return fView->Cursor().IsShown(); });
  }

  ScoreView* fScores = nullptr;
};

TEST_F(Keys, TheNameEntryIsSavedByCtrlSAndNeverByReturnInTheField) {
  EndInAnEntry();
  const std::string before = Best();
  // Return commits the field's text, which saves nothing; Tab walks no buttons.
  fApp->Type(kTitle, "Zed");
  Key(kReturn);
  Key(kTab);
  EXPECT_EQ(Shows(), "entry");
  EXPECT_EQ(Best(), before);
  EXPECT_EQ(Locked<BView*>(fWindow, [&] { return fWindow->CurrentFocus(); }),
            static_cast<BView*>(fScores->NameControl()));
  EXPECT_EQ(Locked<std::string>(fWindow, [&] { return std::string(fScores->NameControl()->Text()); }),
            "Zed");

  Key("s", B_CONTROL_KEY);
  EXPECT_EQ(Shows(), "table");
  EXPECT_EQ(Best(), "Zed 110");
  // Return is Ok once the table is shown alone, and the board takes the keys again.
  Key(kReturn);
  EXPECT_EQ(Shows(), "board");
  Key("l");
  EXPECT_TRUE(CursorShown());
}

// A game played by Ctrl+H and Space, whose player goes on pressing Space after its last
// group: the name entry that the end focuses takes none of it.
TEST_F(Keys, SpacesPressedOnPastAKeyedGamesEndLeaveTheOfferedNameSelected) {
  Load({"BB", "AAAAAAAAAAA"});
  Key("l");
  for (int move = 0; move < 2; move++) {
    Key("h", B_CONTROL_KEY);
    Key(" ");
  }
  ASSERT_EQ(Shows(), "entry");
  for (int press = 0; press < 20; press++) Key(" ");
  Key("h", B_CONTROL_KEY);
  Key(" ");
  const auto field = [&] {
    return Locked<std::string>(fWindow, [&] {
      int32 start = 0, end = 0;
      fScores->NameControl()->GetSelection(&start, &end);
      return std::string(fScores->NameControl()->Text()) + " [" + std::to_string(start) + ", " +
             std::to_string(end) + ")";
    });
  };
  EXPECT_EQ(field(), "Anonymous [0, 9)");
  // The name typed next takes its place whole, with all the room it needs.
  fApp->Type(kTitle, "Bartholomew Montgomery");
  fApp->WaitIdle();
  EXPECT_EQ(field(), "Bartholomew Mo [14, 14)");
  Key("s", B_CONTROL_KEY);
  EXPECT_EQ(Best(), "Bartholomew Mo 112");
}

// What is saved of the keys typed into the name field: a blank is refused at its start, the
// blanks that editing leaves at either end go on Save, and those inside stay.
TEST_F(Keys, ANameSavedNeverStartsOrEndsWithABlank) {
  const char kHome[] = {B_HOME, 0};
  const char kDelete[] = {B_DELETE, 0};
  const std::string kClear(9, B_BACKSPACE);  // "Anonymous", caret at its end
  struct Case {
    std::vector<std::string> keys;
    const char* shown;  // the field's text before Save
    const char* saved;
  };
  const Case cases[] = {
      {{"Zed  "}, "Zed  ", "Zed"},
      {{kClear, " ", "Zed"}, "Zed", "Zed"},
      {{kHome, " ", "Zed"}, "ZedAnonymous", "ZedAnonymous"},
      {{kClear, "   "}, "", ""},
      {{"Ann Lee"}, "Ann Lee", "Ann Lee"},
      {{"Jo Ann", kHome, kDelete, kDelete}, " Ann", "Ann"},
      {{"A B", kHome, kDelete, kRight, kDelete}, " ", ""},  // down to a blank alone
      // No-break and ideographic spaces are blanks too.
      {{"\xC2\xA0", "Zo\xC3\xAB\xE3\x80\x80"}, "Zo\xC3\xAB\xE3\x80\x80", "Zo\xC3\xAB"},
  };
  // Each score ties the ones saved before it, and so goes in under them.
  int32 row = 0;
  for (const Case& c : cases) {
    std::string keys;
    for (const std::string& key : c.keys) keys += "[" + key + "]";
    SCOPED_TRACE(keys);
    EndInAnEntry();
    for (const std::string& key : c.keys) {
      // Each key of its own, one character each, as a player types them.
      for (size_t i = 0; i < key.size();) {
        size_t length = 1;
        while (i + length < key.size() && (uint8(key[i + length]) & 0xC0) == 0x80) length++;
        fApp->KeyDown(kTitle, key.substr(i, length).c_str());
        i += length;
      }
      fApp->WaitIdle();
    }
    EXPECT_EQ(Locked<std::string>(
                  fWindow, [&] { return std::string(fScores->NameControl()->Text()); }),
              c.shown);
    Key("s", B_CONTROL_KEY);
    EXPECT_EQ(Locked<std::string>(fWindow,
                                  [&] {
                                    return std::string(fScores->Row(row).name) + " " +
                                           std::to_string(fScores->Row(row).score);
                                  }),
              std::string(c.saved) + " 110");
    row++;
    Key(kReturn);
    ASSERT_EQ(Shows(), "board");
  }
}

TEST_F(Keys, EscapeCancelsTheEntryThenIsOkOnTheTable) {
  EndInAnEntry();
  const std::string before = Best();
  Key(kEscape);
  EXPECT_EQ(Shows(), "table");
  EXPECT_EQ(Best(), before) << "Cancel enters nothing";
  // Behind the table the board takes no key.
  const Rows board = Board();
  for (const char* key : {"l", " ", kDown, "j"}) Key(key);
  EXPECT_EQ(Board(), board);
  EXPECT_FALSE(CursorShown());
  Key(kEscape);
  EXPECT_EQ(Shows(), "board");
  EXPECT_EQ(Board(), board);
}

TEST_F(Keys, F10OpensTheMenusWhichTheArrowsWalkAndReturnChooses) {
  // The item under the keyboard looks as the item under the pointer does.
  ClickTitle(0);
  fApp->MouseMove(kTitle, ItemPoint(0, 0));
  fApp->WaitIdle();
  const zv::testing::Frame pointed = fApp->GetFrame(kTitle);
  Key(kEscape);
  ASSERT_EQ(OpenMenu(), -1);

  Key(kF10);
  EXPECT_EQ(OpenMenu(), 0);
  EXPECT_EQ(Highlighted(), 0);
  EXPECT_EQ(fApp->GetFrame(kTitle).pixels, pointed.pixels);
  // An open menu owns the keyboard: the board takes nothing, Ctrl+Q does not quit.
  Key("l");
  Key("q", B_CONTROL_KEY);
  EXPECT_FALSE(CursorShown());
  EXPECT_FALSE(fApp->HasQuit());
  // Left and Right open the neighbour, round the bar, its first item under the keyboard.
  for (const auto& [key, menu] : {std::pair{kRight, 1}, {kLeft, 0}, {kLeft, 1}}) {
    Key(key);
    EXPECT_EQ(OpenMenu(), menu);
    EXPECT_EQ(Highlighted(), 0) << "menu " << menu;
  }
  Key(kF10);
  EXPECT_EQ(OpenMenu(), -1) << "F10 closes what it opened";

  // Options > Undo, the first item of the menu Right opens: F10, Right, Return.
  Load({"AABB"});
  const Rows dealt = Board();
  PressCell(1, 12);
  PressCell(1, 12);
  ASSERT_NE(Board(), dealt);
  Key(kF10);
  Key(kRight);
  Key(kReturn);
  EXPECT_EQ(OpenMenu(), -1);
  EXPECT_EQ(Board(), dealt);

  // File > High Scores: F10, Down, Return.
  Key(kF10);
  Key(kDown);
  Key(kReturn);
  EXPECT_EQ(OpenMenu(), -1);
  EXPECT_EQ(Shows(), "table");
}

TEST_F(Keys, NoKeyActsBehindTheAboutAlert) {
  Choose(0, 2);
  ASSERT_TRUE(fApp->IsOpen(kAboutTitle));
  for (const char* key : {kF10, "l", " "}) Key(key);
  Key("q", B_CONTROL_KEY);
  Key("w", B_CONTROL_KEY);
  EXPECT_EQ(OpenMenu(), -1);
  EXPECT_FALSE(CursorShown());
  fApp->KeyDown(kAboutTitle, kEscape);
  fApp->WaitIdle();
  ASSERT_FALSE(fApp->IsOpen(kAboutTitle));
  EXPECT_FALSE(fApp->HasQuit()) << "the keys were dropped, not kept for later";
  Key("l");
  EXPECT_TRUE(CursorShown());
}

TEST_F(Keys, CtrlQEndsTheGameAsExitDoes) {
  Key("q", B_CONTROL_KEY);
  ASSERT_TRUE(fApp->WaitUntilQuit());
  EXPECT_TRUE(fApp->WindowTitles().empty());
}

TEST_F(Keys, CtrlWClosesTheWindowAsItsCloseBoxDoes) {
  fApp->KeyDown(kTitle, "w", B_CONTROL_KEY);
  ASSERT_TRUE(fApp->WaitUntilQuit());
  EXPECT_TRUE(fApp->WindowTitles().empty());
}

}  // namespace
