// Dealing, undo and replaying the starting board.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "tests/engine/BoardText.h"

namespace {

// The kinds that the generator gives after srand(seed), in the order they are drawn.
std::vector<int> Draws(unsigned seed, int count) {
  srand(seed);
  std::vector<int> kinds;
  for (int i = 0; i < count; i++) kinds.push_back(rand() % 5 + 1);
  return kinds;
}

using Plane = int32_t[MatchEngine::kColumns + 1][MatchEngine::kRows + 1];

bool PlanesEqual(const Plane& a, const Plane& b) {
  return memcmp(a, b, sizeof(a)) == 0;
}

bool NoMarks(const MatchEngine& e) {
  for (int c = 0; c <= e.fBoardX; c++)
    for (int r = 0; r <= e.fBoardY; r++)
      if (e.fSelectList[c][r] != 0) return false;
  return true;
}

// A game just begun, by a deal or a replay: its starting board is the one to undo to, no
// points and no move yet, nothing selected, not over, and one repaint asked for.
void ExpectFreshGame(CountingEngine& e) {
  EXPECT_TRUE(PlanesEqual(e.fBoard, e.fFirstBoard));
  EXPECT_TRUE(PlanesEqual(e.fUndoBoard, e.fFirstBoard));
  EXPECT_EQ(e.GetScore(), 0);
  EXPECT_EQ(e.fCurrentPlay, 0);
  EXPECT_FALSE(e.fGameOver);
  EXPECT_FALSE(e.fHilighted);
  EXPECT_TRUE(NoMarks(e));
  EXPECT_EQ(e.repaints, 1);
}

// Selects and removes the group at the cell: two presses.
void Remove(MatchEngine& e, int column, int row) {
  e.PressCell(column, row);
  ASSERT_TRUE(e.fHilighted) << "no group at " << column << "," << row;
  e.PressCell(column, row);
}

// Presses cells column by column until one shows a group; false when the board has none.
bool SelectFirstGroup(MatchEngine& e, int* column, int* row) {
  for (int c = 1; c <= e.fBoardX; c++)
    for (int r = 1; r <= e.fBoardY; r++) {
      e.PressCell(c, r);
      if (e.fHilighted) {
        *column = c;
        *row = r;
        return true;
      }
    }
  return false;
}

// Removes the first group found; returns what the removing press returned.
bool RemoveFirstGroup(MatchEngine& e) {
  int c = 0;
  int r = 0;
  EXPECT_TRUE(SelectFirstGroup(e, &c, &r));
  return e.PressCell(c, r);
}

TEST(NewBoard, DealsColumnByColumnAndContinuesTheSequence) {
  CountingEngine e;
  const std::vector<int> draws = Draws(2024, 600);
  srand(2024);
  e.NewBoard();
  EXPECT_EQ(e.fBoard[1][1], draws[0]);
  EXPECT_EQ(e.fBoard[1][2], draws[1]);
  EXPECT_EQ(e.fBoard[2][1], draws[12]);
  // The next deal takes the following 300 draws: the generator is not seeded again.
  for (int game = 0; game < 2; game++) {
    if (game == 1) e.NewBoard();
    for (int c = 1; c <= 25; c++)
      for (int r = 1; r <= 12; r++)
        ASSERT_EQ(e.fBoard[c][r], draws[game * 300 + (c - 1) * 12 + (r - 1)])
            << "game " << game << " cell " << c << "," << r;
  }
}

TEST(NewBoard, StartsAFreshFullGameFromAnyState) {
  CountingEngine e;
  LoadBoard(e, {"AAB", "BCC"});
  Remove(e, 1, 11);
  e.PressCell(2, 12);  // leaves a group shown
  ASSERT_TRUE(e.fHilighted);
  e.fGameOver = true;
  e.repaints = 0;

  e.NewBoard();
  for (int c = 1; c <= 25; c++)
    for (int r = 1; r <= 12; r++) {
      ASSERT_GE(e.fBoard[c][r], 1);
      ASSERT_LE(e.fBoard[c][r], 5);
    }
  ExpectFreshGame(e);
}

TEST(Undo, TakesBackOnlyTheLastRemoval) {
  CountingEngine e;
  const Rows start = {"CDCDCD", "AAAAAB"};
  LoadBoard(e, start);
  Remove(e, 3, 12);
  ASSERT_EQ(e.GetScore(), 20);
  ASSERT_EQ(e.fCurrentPlay, 20);
  e.repaints = 0;

  e.Undo();
  EXPECT_EQ(Render(e), Drawn(start));
  EXPECT_EQ(e.GetScore(), 0);
  EXPECT_EQ(e.fCurrentPlay, 0);
  EXPECT_EQ(e.repaints, 1);

  // A second undo copies the same board back and takes back nothing.
  e.Undo();
  EXPECT_EQ(Render(e), Drawn(start));
  EXPECT_EQ(e.GetScore(), 0);
}

TEST(Undo, AfterTwoRemovalsRestoresTheBoardBetweenThem) {
  CountingEngine e;
  LoadBoard(e, {"CDCDCDC", "AAABBBB"});
  Remove(e, 1, 12);  // 3 pieces, 6 points
  const Rows between = Render(e);
  Remove(e, 5, 12);  // 4 pieces, 12 points
  ASSERT_EQ(e.GetScore(), 18);

  e.Undo();
  EXPECT_EQ(Render(e), between);
  EXPECT_EQ(e.GetScore(), 6);
}

TEST(Undo, KeepsGameOverAndDropsASelection) {
  CountingEngine e;
  e.NewBoard();
  const Rows dealt = Render(e);
  e.fGameOver = true;
  int c = 0;
  int r = 0;
  ASSERT_TRUE(SelectFirstGroup(e, &c, &r));

  e.Undo();  // right after a deal: nothing to take back
  EXPECT_EQ(Render(e), dealt);
  EXPECT_EQ(e.GetScore(), 0);
  EXPECT_FALSE(e.fHilighted);
  EXPECT_TRUE(NoMarks(e));
  EXPECT_TRUE(e.fGameOver);
}

TEST(LastGame, DealsTheStartingBoardAgainAnyNumberOfTimes) {
  CountingEngine e;
  e.NewBoard();
  const Rows first = Render(e);
  for (int i = 0; i < 3; i++) RemoveFirstGroup(e);
  ASSERT_GT(e.GetScore(), 0);

  for (int round = 0; round < 2; round++) {
    int c = 0;
    int r = 0;
    ASSERT_TRUE(SelectFirstGroup(e, &c, &r));
    e.fGameOver = true;
    e.repaints = 0;
    e.LastGame();
    EXPECT_EQ(Render(e), first);
    ExpectFreshGame(e);
    e.Undo();  // nothing to take back after a replay
    EXPECT_EQ(Render(e), first);
  }
}

TEST(LastGame, RestartsAFinishedGame) {
  CountingEngine e;
  srand(5);
  e.NewBoard();
  const Rows first = Render(e);
  int removals = 0;
  while (!RemoveFirstGroup(e)) ASSERT_LT(++removals, 300);
  ASSERT_TRUE(e.fGameOver);

  e.LastGame();
  EXPECT_EQ(Render(e), first);
  EXPECT_FALSE(e.fGameOver);
  EXPECT_EQ(e.GetScore(), 0);
}

TEST(LastGame, WithNoStartingBoardDealsANewOne) {
  CountingEngine replayed;
  CountingEngine dealt;
  replayed.fFirstBoard[1][1] = 0;
  replayed.fTotalScore = 9;
  replayed.fGameOver = true;
  replayed.repaints = 0;
  srand(77);
  replayed.LastGame();
  srand(77);
  dealt.NewBoard();
  EXPECT_TRUE(PlanesEqual(replayed.fBoard, dealt.fBoard));
  EXPECT_TRUE(PlanesEqual(replayed.fUndoBoard, dealt.fUndoBoard));
  EXPECT_TRUE(PlanesEqual(replayed.fFirstBoard, dealt.fFirstBoard));
  EXPECT_EQ(replayed.GetScore(), 0);
  EXPECT_FALSE(replayed.fGameOver);
  EXPECT_EQ(replayed.repaints, 1);
}

}  // namespace
