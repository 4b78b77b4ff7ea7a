// The end of a game and the high-score view in the game's own window: every move between the
// board, a pending name entry and the table, driven through the window's messages and input.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "app/Application1.h"
#include "app/MatchWindow.h"
#include "app/MessageCodes.h"
#include "tests/engine/BoardText.h"
#include "tests/toolkit/Locked.h"
#include "tests/views/ScoreFiles.h"
#include "toolkit/interface/BButton.h"
#include "toolkit/interface/BTextControl.h"
#include "toolkit/testing/HeadlessTesting.h"
#include "views/MatchView.h"

using namespace score_test;
using zv::testing::HeadlessApp;

namespace {

constexpr const char* kTitle = "Zorvane Vovodid";
constexpr float kTop = 20;  // both content views start under the menu bar

enum class State { kBoard, kEntry, kTable };

const char* Name(State state) {
  return state == State::kBoard ? "board" : state == State::kEntry ? "entry pending" : "table";
}

// What "nothing done" leaves alone: the game on the board and the table.
struct Snapshot {
  std::vector<int32> board;
  int32 total;
  bool gameOver;
  std::vector<Row> table;
  bool operator==(const Snapshot& other) const {
    return board == other.board && total == other.total && gameOver == other.gameOver &&
           table == other.table;
  }
};

class ScoreFlow : public testing::Test {
protected:
  void SetUp() override {
    fApp = HeadlessApp::Start([] { return new Application1(); });
    fApp->WaitIdle();
    fWindow = dynamic_cast<MatchWindow*>(fApp->App()->WindowAt(0));
    ASSERT_NE(fWindow, nullptr);
    fBoard = dynamic_cast<MatchView*>(fWindow->FindView("MatchView"));
    fScores = dynamic_cast<ScoreView*>(fWindow->FindView("ScoreView"));
    ASSERT_NE(fBoard, nullptr);
    ASSERT_NE(fScores, nullptr);
  }
  void TearDown() override {
    fApp.reset();
    fflush(stdout);
  }

  State Current() {
    return Locked<State>(fWindow, [&] {
      const bool scores = !fScores->IsHidden();
      EXPECT_NE(scores, !fBoard->IsHidden()) << "exactly one content view is shown";
      if (!scores) return State::kBoard;
      EXPECT_EQ(fScores->OkButton()->IsHidden(), !fScores->IsDismissed());
      return fScores->IsDismissed() ? State::kTable : State::kEntry;
    });
  }

  Snapshot Take() {
    return Locked<Snapshot>(fWindow, [&] {
      Snapshot s;
      for (int c = 1; c <= 25; c++)
        for (int r = 1; r <= 12; r++) s.board.push_back(fBoard->fBoard[c][r]);
      s.total = fBoard->fTotalScore;
      s.gameOver = fBoard->fGameOver;
      s.table = RowsOf(*fScores);
      return s;
    });
  }

  void Post(uint32 code) {
    fWindow->PostMessage(code);
    fApp->WaitIdle();
  }
  void Click(BPoint inWindow) {
    fApp->Click(kTitle, inWindow);
    fApp->WaitIdle();
  }
  void PressCell(int column, int row) {
    Click(BPoint((column - 1) * 24 + 12, kTop + (row - 1) * 24 + 12));
  }

  // A board of "AA" over "BB" in the bottom-left corner, with `total` points already made.
  void LoadTwoPairs(int32 total) {
    ASSERT_TRUE(fWindow->Lock());
    LoadBoard(*fBoard, {"AA", "BB"});
    fBoard->fTotalScore = total;
    fBoard->Invalidate();
    fWindow->Unlock();
  }
  // Ends a game by play: both pairs removed, for `total` + 4 points.
  void EndGame(int32 total) {
    LoadTwoPairs(total);
    PressCell(1, 12);
    PressCell(1, 12);
    PressCell(1, 12);
    PressCell(1, 12);
  }

  // The controls, in window coordinates.
  static BPoint Centre(BView* control) {
    BRect frame = control->Frame();
    return BPoint((frame.left + frame.right) / 2, kTop + (frame.top + frame.bottom) / 2);
  }
  // Typed at once, as a player does: "Anonymous" is selected and goes.
  void TypeName(const char* name) {
    fApp->Type(kTitle, name);
    fApp->WaitIdle();
  }
  std::string FieldText() {
    return Locked<std::string>(fWindow,
                               [&] { return std::string(fScores->NameControl()->Text()); });
  }

  ScoreDirectory fDirectory;  // before the application, whose window makes the view
  std::unique_ptr<HeadlessApp> fApp;
  MatchWindow* fWindow = nullptr;
  MatchView* fBoard = nullptr;
  ScoreView* fScores = nullptr;
};

TEST_F(ScoreFlow, StartsWithTheBoardInFront) {
  EXPECT_EQ(Current(), State::kBoard);
  EXPECT_TRUE(Locked<bool>(fWindow, [&] { return fWindow->ChildAt(1) == fScores; }));
  EXPECT_EQ(RowsOf(*fScores), FreshRows());
}

// A game ends by play with a score that reaches the table; "Save" enters the typed name once.
TEST_F(ScoreFlow, QualifyingGameEntersTheTypedNameOnSave) {
  EndGame(496);
  ASSERT_EQ(Current(), State::kEntry);
  EXPECT_EQ(fScores->NewScore(), 500);
  EXPECT_TRUE(Locked<bool>(fWindow, [&] { return fScores->NameControl()->IsFocus(); }));

  TypeName("Zed");
  testing::internal::CaptureStdout();
  Click(Centre(fScores->SaveButton()));
  Post(kMsgScoreSave);  // a second Save behind the first enters nothing
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "9876543210");

  EXPECT_EQ(Current(), State::kTable);
  std::vector<Row> expected = FreshRows();
  expected.insert(expected.begin(), {"Zed", 500});
  expected.pop_back();
  EXPECT_EQ(RowsOf(*fScores), expected);
  EXPECT_EQ(RowsOf(*MakeView()), expected) << "saved to the file";

  // "Ok" brings back the finished game, where Undo does nothing.
  const Snapshot finished = Take();
  Click(Centre(fScores->OkButton()));
  EXPECT_EQ(Current(), State::kBoard);
  Post(kMsgUndo);
  EXPECT_EQ(Take(), finished);
}

// The field takes no more than the table keeps, so the row holds what the field showed.
TEST_F(ScoreFlow, ALongNameStopsWhereTheTableStops) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {"Bartholomew Montgomery", "Bartholomew Mo"},
      // "\xC3\x89" would take bytes 14 and 15: it stays out whole, and the "c" fits.
      {"Zo\xC3\xAB \xC3\x85grens-\xC3\x89"
       "clair",
       "Zo\xC3\xAB \xC3\x85grens-c"},
  };
  std::vector<Row> expected = FreshRows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EndGame(496);
    ASSERT_EQ(Current(), State::kEntry);
    TypeName(c.typed);
    EXPECT_EQ(FieldText(), c.kept);
    testing::internal::CaptureStdout();
    Click(Centre(fScores->SaveButton()));
    testing::internal::GetCapturedStdout();
    expected.insert(expected.begin(), {c.kept, 500});
    expected.pop_back();
    EXPECT_EQ(RowsOf(*MakeView()), expected);
    Post(kMsgNew);
  }
}

TEST_F(ScoreFlow, CancelEntersNothing) {
  EndGame(496);
  ASSERT_EQ(Current(), State::kEntry);
  TypeName("Nobody");
  Click(Centre(fScores->CancelButton()));
  EXPECT_EQ(Current(), State::kTable);
  EXPECT_EQ(RowsOf(*fScores), FreshRows());
  EXPECT_EQ(RowsOf(*MakeView()), FreshRows());
}

// The moves between states that change neither the game nor the table, each from a state
// reached by play or by the menus; the others have tests of their own below.
struct Transition {
  const char* what;
  State from;
  uint32 event;
  State to;
};

// Failures and test listings name the case, not its bytes.
void PrintTo(const Transition& c, std::ostream* out) { *out << c.what; }

class StateTable : public ScoreFlow, public testing::WithParamInterface<Transition> {
protected:
  // Gets to `state` with a game in progress whose last move can be undone, where that matters.
  void Reach(State state) {
    if (state == State::kEntry) {
      EndGame(496);
    } else if (state == State::kTable) {
      LoadTwoPairs(0);
      PressCell(1, 11);
      PressCell(1, 11);  // "AA" removed, "BB" left: the game goes on
      Post(kMsgHighScores);
    }
    ASSERT_EQ(Current(), state);
  }
};

TEST_P(StateTable, Holds) {
  const Transition& t = GetParam();
  Reach(t.from);
  const Snapshot before = Take();
  Post(t.event);
  EXPECT_EQ(Current(), t.to) << "expected " << Name(t.to);
  EXPECT_EQ(Take(), before) << "the game and the table stay as they were";
  EXPECT_EQ(RowsOf(*MakeView()), FreshRows()) << "nothing was saved";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StateTable,
    testing::Values(Transition{"BoardHighScores", State::kBoard, kMsgHighScores, State::kTable},
                    Transition{"EntryCancel", State::kEntry, kMsgScoreCancel, State::kTable},
                    Transition{"EntryHighScores", State::kEntry, kMsgHighScores, State::kTable},
                    Transition{"EntryNew", State::kEntry, kMsgNew, State::kEntry},
                    Transition{"EntryLastGame", State::kEntry, kMsgLastGame, State::kEntry},
                    Transition{"EntryUndo", State::kEntry, kMsgUndo, State::kEntry},
                    // Only a message from before the entry can carry Ok then: its button is hidden.
                    Transition{"EntryOk", State::kEntry, kMsgScoreOk, State::kEntry},
                    Transition{"TableOk", State::kTable, kMsgScoreOk, State::kBoard},
                    Transition{"TableHighScores", State::kTable, kMsgHighScores, State::kTable},
                    Transition{"TableUndo", State::kTable, kMsgUndo, State::kTable},
                    Transition{"TableNameCommitted", State::kTable, kMsgNameControl,
                               State::kTable}),
    [](const testing::TestParamInfo<Transition>& info) { return info.param.what; });

TEST_F(ScoreFlow, GameBelowTheTableShowsItAtOnce) {
  EndGame(0);
  EXPECT_EQ(Current(), State::kTable);
  EXPECT_EQ(fScores->NewScore(), 4);
  EXPECT_EQ(RowsOf(*fScores), FreshRows());
}

// "High Scores" during a game and "Ok": the game is as it was, its last move still undoable.
TEST_F(ScoreFlow, TableDuringAGameAndBack) {
  LoadTwoPairs(0);
  PressCell(1, 11);
  PressCell(1, 11);
  const Snapshot playing = Take();
  Post(kMsgHighScores);
  Post(kMsgUndo);
  Post(kMsgScoreOk);
  ASSERT_EQ(Current(), State::kBoard);
  EXPECT_EQ(Take(), playing);
  Post(kMsgUndo);
  EXPECT_EQ(Locked<int32>(fWindow, [&] { return fBoard->fBoard[1][11]; }), 1) << "the pair is back";
}

// "Ok" goes to the board before the next queued message is handled.
TEST_F(ScoreFlow, OkShowsTheBoardWithoutTheQueue) {
  Post(kMsgHighScores);
  ASSERT_TRUE(fWindow->Lock());
  fWindow->PostMessage(kMsgScoreOk);
  fWindow->PostMessage(kMsgHighScores);
  fWindow->Unlock();
  fApp->WaitIdle();
  EXPECT_EQ(Current(), State::kTable);
}

TEST_F(ScoreFlow, NewAndLastGameFromTheTableStartThatGame) {
  EndGame(0);
  ASSERT_EQ(Current(), State::kTable);
  Post(kMsgNew);
  EXPECT_EQ(Current(), State::kBoard);
  Snapshot dealt = Take();
  EXPECT_FALSE(dealt.gameOver);
  EXPECT_EQ(dealt.total, 0);
  EXPECT_EQ(std::count(dealt.board.begin(), dealt.board.end(), 0), 0) << "a full deal";

  EndGame(0);
  ASSERT_EQ(Current(), State::kTable);
  Post(kMsgLastGame);
  EXPECT_EQ(Current(), State::kBoard);
  Snapshot replayed = Take();
  EXPECT_FALSE(replayed.gameOver);
  EXPECT_EQ(replayed.board, dealt.board) << "the last deal again";
}

// Views are shown and hidden only when they change state, so one Show brings either back.
TEST_F(ScoreFlow, ChangeViewToTheViewInFrontChangesNothing) {
  ASSERT_TRUE(fWindow->Lock());
  fWindow->ChangeView(kViewBoard);
  fWindow->ChangeView(kViewScores);
  fWindow->ChangeView(kViewScores);
  fWindow->ChangeView(7);
  fWindow->ChangeView(kViewBoard);
  fWindow->ChangeView(kViewBoard);
  fWindow->Unlock();
  EXPECT_EQ(Current(), State::kBoard);
  ASSERT_TRUE(fWindow->Lock());
  fWindow->ChangeView(kViewScores);
  fWindow->Unlock();
  Post(kMsgScoreCancel);
  EXPECT_EQ(Current(), State::kTable);
}

// What the window shows: the table's frame and title in front, the board's pieces gone.
TEST_F(ScoreFlow, TheTablePaintsInPlaceOfTheBoard) {
  Post(kMsgHighScores);
  EXPECT_EQ(fApp->Pixel(kTitle, 10, int(kTop) + 40), (rgb_color{110, 110, 110, 255}));
  EXPECT_EQ(fApp->Pixel(kTitle, 5, int(kTop) + 5), B_DEFAULT_VIEW_COLOR);
}

}  // namespace
