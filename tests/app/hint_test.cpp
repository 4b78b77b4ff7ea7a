// Options > Hint in the game's window: the group it shows, when it does nothing, and how a
// pending hint gives way to the player's press, to a command and to the program's end.
#include <chrono>
#include <cstdlib>
#include <future>
#include <initializer_list>
#include <string>
#include <utility>

#include "app/HintWorker.h"
#include "app/MessageCodes.h"
#include "engine/search/HintSearch.h"
#include "engine/search/SearchBoard.h"
#include "tests/app/GameSession.h"
#include "views/ScoreView.h"

namespace {

// Long enough never to end while a test runs, so the hint is surely still pending. A broken
// cancel shows as the hint's group appearing in the end, not as a hang. On several threads, as
// the game's hint searches, so every one of them must give way.
const HintBudget kPendingBudget{30.0, 0, 3};
// Far longer than a cancelled search takes to stop, far shorter than kPendingBudget.
constexpr std::chrono::seconds kCalledOffWithin(1);
// A fixed number of playouts: the same board gets the same answer here and in the window.
const HintBudget kFixedBudget{60.0, 300};

// A full board as the game deals it after srand(seed).
Rows Deal(unsigned seed) {
  srand(seed);
  Rows rows(12, std::string(25, '.'));
  for (int c = 0; c < 25; c++)
    for (int r = 0; r < 12; r++) rows[size_t(r)][size_t(c)] = char('A' + rand() % 5);
  return rows;
}

// Two groups to hint at, two single pieces and empty cells above.
const Rows kSmall = {"AAB", "BCB"};

class HintSession : public GameSession {
protected:
  void SetBudget(const HintBudget& budget) {
    Locked<bool>(fWindow, [&] {
      fWindow->Hints().SetBudget(budget);
      return true;
    });
  }
  bool Hilighted() {
    return Locked<bool>(fWindow, [&] { return fView->fHilighted; });
  }
  Rows Marked() {
    return Locked<Rows>(fWindow, [&] { return MarkText(*fView); });
  }
  std::string Points() {
    return Locked<std::string>(fWindow, [&] { return std::string(fView->PointsText().String()); });
  }
  ScoreView* Scores() { return dynamic_cast<ScoreView*>(fWindow->FindView("ScoreView")); }
  // Hint, asked straight on the window (a shortcut would be posted behind input injected after
  // it), returning once the search is under way.
  void AskHint() {
    std::promise<void> asked;
    fWindow->PostMessage(kMsgHint);
    fWindow->PostTask([&] { asked.set_value(); });
    asked.get_future().wait();
    fWindow->Hints().WaitUntilTaken();
  }
};

// The board of `rows` after presses on the given cells.
MatchEngine Pressed(const Rows& rows, std::initializer_list<std::pair<int, int>> cells) {
  MatchEngine engine;
  LoadBoard(engine, rows);
  for (const auto& [column, row] : cells) engine.PressCell(column, row);
  return engine;
}

// The outline's trace lines that a repaint of `engine` prints.
std::string OutlineLines(const MatchEngine& engine) {
  std::string lines;
  for (int c = 1; c <= 25; c++)
    for (int r = 1; r <= 12; r++)
      if (engine.fSelectList[c][r] > 0)
        lines +=
            std::to_string(c) + ",  " + std::to_string(r) + ",  " + std::to_string(c * 24) + "\n";
  return lines;
}

TEST_F(HintSession, SelectsTheGroupOfTheSearchedCellAsAPressWould) {
  const Rows deal = Deal(4);
  Load(deal);
  SetBudget(kFixedBudget);
  // The window's search has a twin here: the same asks on the same board get the same answers.
  HintSearch twin;
  const SearchBoard board =
      Locked<SearchBoard>(fWindow, [&] { return SearchBoard::FromEngine(*fView); });
  const Hint first = twin.Find(board, kFixedBudget);
  ASSERT_TRUE(first.found);
  const MatchEngine hinted = Pressed(deal, {{first.column, first.row}});
  ASSERT_EQ(hinted.fSelectCount, first.size);

  ::testing::internal::CaptureStdout();
  Shortcut("h");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), OutlineLines(hinted))
      << "the outline, and no press";
  EXPECT_EQ(Marked(), MarkText(hinted));
  const std::string worth = "Current play: " + std::to_string(first.size) +
                            "  Points: " + std::to_string(first.points) + " ";
  EXPECT_EQ(Points().rfind(worth, 0), 0u) << Points();

  // A press on another group only drops the hint's; the next press selects that group.
  std::pair<int, int> other;
  for (int c = 1; c <= 25 && other.first == 0; c++)
    for (int r = 1; r <= 12 && other.first == 0; r++)
      if (hinted.fSelectList[c][r] == 0 && Pressed(deal, {{c, r}}).fHilighted) other = {c, r};
  ASSERT_NE(other.first, 0);
  PressCell(other.first, other.second);
  EXPECT_FALSE(Hilighted());
  EXPECT_EQ(Board(), Drawn(deal));
  PressCell(other.first, other.second);
  ASSERT_EQ(Marked(), MarkText(Pressed(deal, {other})));

  // Asked again, from the menu: the hint takes the place of the player's group, and a press
  // on it takes it.
  const Hint second = twin.Find(board, kFixedBudget);
  ASSERT_TRUE(second.found);
  Choose(1, 2);
  EXPECT_EQ(Marked(), MarkText(Pressed(deal, {{second.column, second.row}})));
  PressCell(second.column, second.row);
  EXPECT_FALSE(Hilighted());
  EXPECT_EQ(Total(), second.points);
  EXPECT_EQ(Board(),
            Render(Pressed(deal, {{second.column, second.row}, {second.column, second.row}})));
}

// With the board's cursor shown, the hint puts it on the cell it pressed: Space takes the group.
TEST_F(HintSession, MovesTheCursorShownSoThatSpaceTakesTheGroup) {
  const Rows deal = Deal(5);
  Load(deal);
  SetBudget(kFixedBudget);
  const SearchBoard board =
      Locked<SearchBoard>(fWindow, [&] { return SearchBoard::FromEngine(*fView); });
  const Hint hint = HintSearch().Find(board, kFixedBudget);
  ASSERT_TRUE(hint.found);
  fApp->KeyDown(kTitle, "l");
  Shortcut("h");
  const std::string at = Locked<std::string>(fWindow, [&] {
    return std::to_string(fView->Cursor().Column()) + "," + std::to_string(fView->Cursor().Row());
  });
  EXPECT_EQ(at, std::to_string(hint.column) + "," + std::to_string(hint.row));
  fApp->KeyDown(kTitle, " ");
  fApp->WaitIdle();
  EXPECT_EQ(Total(), hint.points);
  EXPECT_EQ(Board(), Render(Pressed(deal, {{hint.column, hint.row}, {hint.column, hint.row}})));
}

TEST_F(HintSession, DoesNothingBehindTheScoresOrOnceTheGameIsOver) {
  SetBudget(kFixedBudget);
  struct Case {
    const char* name;
    Rows board;
    bool endGame;  // else the table is shown from the menu, mid-game
  };
  for (const Case& test :
       {Case{"high scores in front", kSmall, false}, Case{"the game just ended", {"AAB"}, true}}) {
    SCOPED_TRACE(test.name);
    Load(test.board);
    if (test.endGame) {
      PressCell(1, 12);
      PressCell(1, 12);
      ASSERT_TRUE(Locked<bool>(fWindow, [&] { return fView->fGameOver; }));
    } else {
      Choose(0, 1);
    }
    ASSERT_EQ(Locked<int32>(fWindow, [&] { return fWindow->CurrentView(); }), kViewScores);
    const bool entry = Locked<bool>(fWindow, [&] { return !Scores()->IsDismissed(); });
    const Rows board = Board();

    Shortcut("h");
    EXPECT_EQ(Locked<int32>(fWindow, [&] { return fWindow->CurrentView(); }), kViewScores);
    EXPECT_EQ(Locked<bool>(fWindow, [&] { return !Scores()->IsDismissed(); }), entry);
    EXPECT_FALSE(Hilighted());
    EXPECT_EQ(Board(), board);

    // Back on the board, no hint was kept for it.
    if (entry) fWindow->PostMessage(kMsgScoreCancel);
    fWindow->PostMessage(kMsgScoreOk);
    fApp->WaitIdle();
    ASSERT_EQ(Locked<int32>(fWindow, [&] { return fWindow->CurrentView(); }), kViewBoard);
    EXPECT_FALSE(Hilighted());
  }
}

TEST_F(HintSession, APressOrACommandMeanwhileCancelsIt) {
  SetBudget(kPendingBudget);
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      // A press on the lone C, which selects nothing itself.
      {"a press", [&] { fApp->Click(kTitle, BPoint(24 + 12, 20 + 11 * 24 + 12)); }},
      {"Undo", [&] { fApp->KeyDown(kTitle, "u", B_CONTROL_KEY); }},
      {"a key", [&] { fApp->KeyDown(kTitle, "l"); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Load(kSmall);
    AskHint();
    test.act();
    // Called off, the search is over within a playout; one that goes on keeps the window busy
    // for its whole budget.
    ASSERT_TRUE(fApp->WaitIdle(kCalledOffWithin)) << "the search went on";
    EXPECT_FALSE(Hilighted());
    EXPECT_EQ(Board(), Drawn(kSmall));
  }

  // An answer that was already on its way when the press came is dropped too: the first ask
  // is long gone.
  BMessage stale = HintWorker::Answer(1, 1, 11);
  fWindow->PostMessage(&stale);
  fApp->WaitIdle();
  EXPECT_FALSE(Hilighted());
}

TEST_F(HintSession, QuittingDoesNotWaitForAPendingHint) {
  SetBudget(kPendingBudget);
  Load(Deal(9));
  AskHint();
  // The application ends its windows itself: no command reaches this one first.
  fApp->App()->PostMessage(B_QUIT_REQUESTED);
  EXPECT_TRUE(fApp->WaitUntilQuit());
}

}  // namespace
