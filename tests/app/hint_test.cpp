// Options > Hint in the game's window: the group it shows, when it does nothing, and how a
// pending hint gives way to the player's press, to a command and to the program's end.
#include <cstdlib>
#include <future>
#include <string>
#include <utility>

#include "app/HintWorker.h"
#include "app/MessageCodes.h"
#include "engine/HintSearch.h"
#include "engine/SearchBoard.h"
#include "tests/app/GameSession.h"
#include "views/ScoreView.h"

namespace {

// Long enough never to end while a test runs, so the hint is surely still pending. A broken
// cancel shows as the hint's group appearing in the end, not as a hang.
const HintBudget kPendingBudget{30.0, 0};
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
    Locked<bool>([&] {
      fWindow->Hints().SetBudget(budget);
      return true;
    });
  }
  bool Hilighted() { return Locked<bool>([&] { return fView->fHilighted; }); }
  Rows Marked() { return Locked<Rows>([&] { return MarkText(*fView); }); }
  std::string Points() {
    return Locked<std::string>([&] { return std::string(fView->PointsText().String()); });
  }
  // The first piece that is marked, or unmarked.
  std::pair<int, int> Piece(bool marked) {
    return Locked<std::pair<int, int>>([&] {
      for (int c = 1; c <= 25; c++)
        for (int r = 1; r <= 12; r++)
          if (fView->fBoard[c][r] != 0 && (fView->fSelectList[c][r] > 0) == marked)
            return std::make_pair(c, r);
      return std::make_pair(0, 0);
    });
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

TEST_F(HintSession, SelectsTheGroupOfTheSearchedCellAsAPressWould) {
  const Rows deal = Deal(4);
  Load(deal);
  SetBudget(kFixedBudget);
  // What the search recommends for this board, and what a press on its cell selects.
  const Hint hint = Locked<Hint>(
      [&] { return HintSearch().Find(SearchBoard::FromEngine(*fView), kFixedBudget); });
  ASSERT_TRUE(hint.found);
  MatchEngine probe;
  LoadBoard(probe, deal);
  probe.PressCell(hint.column, hint.row);
  ASSERT_EQ(probe.fSelectCount, hint.size);
  std::string outline;
  for (int c = 1; c <= 25; c++)
    for (int r = 1; r <= 12; r++)
      if (probe.fSelectList[c][r] > 0)
        outline += std::to_string(c) + ",  " + std::to_string(r) + ",  " +
                   std::to_string(c * 24) + "\n";

  ::testing::internal::CaptureStdout();
  Shortcut("h");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), outline) << "the outline, and no press";
  EXPECT_EQ(Marked(), MarkText(probe));
  const std::string worth = "Current play: " + std::to_string(hint.size) +
                            "  Points: " + std::to_string(hint.points) + " ";
  EXPECT_EQ(Points().rfind(worth, 0), 0u) << Points();

  // A press elsewhere only drops it.
  const auto [outside, outsideRow] = Piece(false);
  PressCell(outside, outsideRow);
  EXPECT_FALSE(Hilighted());
  EXPECT_EQ(Board(), Drawn(deal));

  // Asked again from the menu, over a group the player has selected: the hint takes its place,
  // and a press inside it removes it.
  PressCell(outside, outsideRow);
  Choose(1, 2);
  ASSERT_TRUE(Hilighted());
  const int32 size = Locked<int32>([&] { return fView->fSelectCount; });
  const auto [inside, insideRow] = Piece(true);
  PressCell(inside, insideRow);
  EXPECT_FALSE(Hilighted());
  EXPECT_EQ(Total(), size * (size - 1));
  EXPECT_NE(Board(), Drawn(deal));
}

TEST_F(HintSession, DoesNothingBehindTheScoresOrOnceTheGameIsOver) {
  SetBudget(kFixedBudget);
  struct Case {
    const char* name;
    Rows board;
    bool endGame;  // else the table is shown from the menu, mid-game
  };
  for (const Case& test : {Case{"high scores in front", kSmall, false},
                           Case{"the game just ended", {"AAB"}, true}}) {
    SCOPED_TRACE(test.name);
    Load(test.board);
    if (test.endGame) {
      PressCell(1, 12);
      PressCell(1, 12);
      ASSERT_TRUE(Locked<bool>([&] { return fView->fGameOver; }));
    } else {
      Choose(0, 1);
    }
    ASSERT_EQ(Locked<int32>([&] { return fWindow->CurrentView(); }), kViewScores);
    const bool entry = Locked<bool>([&] { return !Scores()->IsDismissed(); });
    const Rows board = Board();

    Shortcut("h");
    EXPECT_EQ(Locked<int32>([&] { return fWindow->CurrentView(); }), kViewScores);
    EXPECT_EQ(Locked<bool>([&] { return !Scores()->IsDismissed(); }), entry);
    EXPECT_FALSE(Hilighted());
    EXPECT_EQ(Board(), board);

    // Back on the board, no hint was kept for it.
    if (entry) fWindow->PostMessage(kMsgScoreCancel);
    fWindow->PostMessage(kMsgScoreOk);
    fApp->WaitIdle();
    ASSERT_EQ(Locked<int32>([&] { return fWindow->CurrentView(); }), kViewBoard);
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
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Load(kSmall);
    AskHint();
    test.act();
    fApp->WaitIdle();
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
