// Many random games, checked after every operation against the board's invariants and against
// the plain account of the rules shared with the soak (ReferenceRules.h): the selection, the
// settling and the end test; and against what undo and replay must give back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "engine/MatchEngine.h"
#include "tests/engine/ReferenceRules.h"

namespace {

using Plane = int32_t[26][13];

struct Cell {
  int column, row;
};

bool OnBoard(int column, int row) { return column >= 1 && column <= 25 && row >= 1 && row <= 12; }

bool Same(const Plane& a, const Plane& b) { return memcmp(a, b, sizeof(Plane)) == 0; }

// What the planes other than the live board must hold, kept from what the game has done.
struct Expected {
  Plane first = {};
  Plane undo = {};
  int32_t score = 0;
  int32_t lastPlay = 0;

  void Dealt(const MatchEngine& e) {
    memcpy(first, e.fBoard, sizeof(Plane));
    memcpy(undo, e.fBoard, sizeof(Plane));
    score = lastPlay = 0;
  }
};

// One pass over the board: columns packed at the bottom and at the left, kinds in range,
// marks only with a group shown and never fewer than two; then the copies and the score.
::testing::AssertionResult Invariants(const MatchEngine& e, const Expected& x) {
  for (int i = 0; i < 26; i++)
    if (e.fBoard[i][0] != 0 || e.fSelectList[i][0] != 0)
      return ::testing::AssertionFailure() << "row 0 written";
  for (int i = 0; i < 13; i++)
    if (e.fBoard[0][i] != 0 || e.fSelectList[0][i] != 0)
      return ::testing::AssertionFailure() << "column 0 written";
  int marked = 0;
  bool seenEmptyColumn = false;
  for (int c = 1; c <= 25; c++) {
    // Whole columns at a time: this runs after every operation, also in sanitizer builds.
    const int32_t* kinds = e.fBoard[c];
    const int32_t* marks = e.fSelectList[c];
    bool seenPiece = false;
    for (int r = 1; r <= 12; r++) {
      if (kinds[r] < 0 || kinds[r] > 5)
        return ::testing::AssertionFailure() << "a kind " << kinds[r];
      if (kinds[r] != 0) seenPiece = true;
      else if (seenPiece) return ::testing::AssertionFailure() << "a gap at " << c << "," << r;
      marked += marks[r] > 0;
    }
    if (!seenPiece) seenEmptyColumn = true;
    else if (seenEmptyColumn)
      return ::testing::AssertionFailure() << "an empty column left of " << c;
  }
  if (e.fHilighted != (marked >= 2) || (!e.fHilighted && marked != 0))
    return ::testing::AssertionFailure()
           << "fHilighted " << e.fHilighted << " with " << marked << " marks";
  if (!Same(e.fUndoBoard, x.undo)) return ::testing::AssertionFailure() << "fUndoBoard differs";
  if (!Same(e.fFirstBoard, x.first)) return ::testing::AssertionFailure() << "fFirstBoard differs";
  if (e.fTotalScore != x.score)
    return ::testing::AssertionFailure() << "total " << e.fTotalScore << ", expected " << x.score;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult FullDeal(const MatchEngine& e) {
  for (int c = 1; c <= 25; c++)
    for (int r = 1; r <= 12; r++)
      if (e.fBoard[c][r] < 1 || e.fBoard[c][r] > 5)
        return ::testing::AssertionFailure() << "deal not full at " << c << "," << r;
  return ::testing::AssertionSuccess();
}

int Pieces(const MatchEngine& e) {
  int n = 0;
  for (int c = 1; c <= 25; c++)
    for (int r = 1; r <= 12; r++) n += e.fBoard[c][r] != 0;
  return n;
}

struct Tally {
  int trees = 0;
  int loops = 0;
  int cutShort = 0;
  int finished = 0;
  int operations = 0;
};

// One press with no group shown: the marks against the flood fill. On a group without loops
// the search must mark exactly the group; on any group, only cells of it, the pressed one first.
void CheckSelection(const MatchEngine& e, Cell press, Tally& tally) {
  reference::Plane group;
  int edges;
  const int size =
      reference::Group(reference::CopyPlane(e.fBoard), press.column, press.row, &group, &edges);
  const reference::Plane marks = reference::CopyPlane(e.fSelectList);
  const int marked = reference::CountMarked(marks);
  if (size < 2) {
    ASSERT_EQ(marked, 0);
    return;
  }
  ASSERT_TRUE(e.fHilighted);
  ASSERT_GT(e.fSelectList[press.column][press.row], 0);
  ASSERT_EQ(e.fSelectCount, marked);
  int markedInGroup = 0;
  for (int c = 1; c <= 25; c++)
    for (int r = 1; r <= 12; r++) markedInGroup += group[c][r] > 0 && marks[c][r] > 0;
  ASSERT_EQ(markedInGroup, marked) << "a mark outside the group";
  if (edges == size - 1) {
    tally.trees++;
    ASSERT_EQ(marked, size) << "a group without loops must be marked whole";
  } else {
    tally.loops++;
    tally.cutShort += marked < size;
  }
}

// Most presses land on a piece, so that games reach their end; the rest anywhere a press can
// land, the cells just right of and under the board included.
Cell RandomPress(const MatchEngine& e, std::mt19937& random) {
  int columns = 0;
  while (columns < 25 && e.fBoard[columns + 1][12] != 0) columns++;
  if (columns == 0 || random() % 8 == 0) return {int(random() % 26) + 1, int(random() % 13) + 1};
  const int c = int(random() % columns) + 1;
  int top = 12;
  while (top > 1 && e.fBoard[c][top - 1] != 0) top--;
  return {c, top + int(random() % (13 - top))};
}

Cell RandomMarkedCell(const MatchEngine& e, std::mt19937& random) {
  int n = int(random() % e.fSelectCount);
  for (int c = 1; c <= 25; c++)
    for (int r = 1; r <= 12; r++)
      if (e.fSelectList[c][r] > 0 && n-- == 0) return {c, r};
  return {0, 0};
}

void PlayGame(MatchEngine& e, std::mt19937& random, Tally& tally) {
  Expected x;
  x.Dealt(e);
  auto chance = [&](int perThousand) { return int(random() % 1000) < perThousand; };
  for (int step = 0; step < 5000; step++, tally.operations++) {
    if (chance(5)) {
      e.Undo();
      ASSERT_TRUE(Same(e.fBoard, x.undo));
      x.score -= x.lastPlay;
      x.lastPlay = 0;
    } else if (chance(1)) {
      e.LastGame();
      ASSERT_TRUE(Same(e.fBoard, x.first));
      memcpy(x.undo, x.first, sizeof(Plane));
      x.score = x.lastPlay = 0;
    } else if (chance(1)) {
      e.NewBoard();
      ASSERT_TRUE(FullDeal(e));
      x.Dealt(e);
    } else if (!e.fHilighted) {
      const Cell press = RandomPress(e, random);
      ASSERT_FALSE(e.PressCell(press.column, press.row));
      ASSERT_NO_FATAL_FAILURE(CheckSelection(e, press, tally));
    } else {
      // Mostly aim at the group, so that games move on.
      const Cell press = random() % 4 != 0 ? RandomMarkedCell(e, random) : RandomPress(e, random);
      const bool removes =
          OnBoard(press.column, press.row) && e.fSelectList[press.column][press.row] > 0;
      const reference::Plane board = reference::CopyPlane(e.fBoard);
      const reference::Plane expected =
          removes ? reference::Settle(board, reference::CopyPlane(e.fSelectList)) : board;
      if (removes) memcpy(x.undo, e.fBoard, sizeof(Plane));
      const int before = Pieces(e);
      const bool over = e.PressCell(press.column, press.row);
      ASSERT_TRUE(reference::CopyPlane(e.fBoard) == expected);
      if (removes) {
        const int n = before - Pieces(e);
        x.lastPlay = reference::GroupScore(n);
        x.score += x.lastPlay;
        ASSERT_EQ(e.fCurrentPlay, x.lastPlay);
        ASSERT_EQ(over, !reference::HasMove(reference::CopyPlane(e.fBoard)));
      } else {
        ASSERT_FALSE(over);
      }
      ASSERT_EQ(e.fGameOver, over);
      if (over) {
        ASSERT_TRUE(Invariants(e, x));
        ASSERT_EQ(e.GetScore(), x.score);
        tally.finished++;
        // Nothing can be selected on a finished board.
        const Cell last = RandomPress(e, random);
        e.PressCell(last.column, last.row);
        ASSERT_FALSE(e.fHilighted);
        return;
      }
    }
    ASSERT_TRUE(Invariants(e, x)) << "step " << step;
  }
}

TEST(RandomGames, KeepTheInvariantsAndAgreeWithPlainReferences) {
  MatchEngine e;
  Tally tally;
  for (unsigned seed = 1; seed <= 200; seed++) {
    std::mt19937 random(seed);
    srand(seed);
    e.NewBoard();
    ASSERT_NO_FATAL_FAILURE(PlayGame(e, random, tally)) << "seed " << seed;
  }
  // The presses must have reached both kinds of group, and the games their end.
  EXPECT_GT(tally.trees, 1000);
  EXPECT_GT(tally.loops, 50);
  EXPECT_GT(tally.finished, 150);
  printf(
      "%d operations; groups pressed: %d without loops, %d with loops (%d cut short); "
      "%d games finished\n",
      tally.operations, tally.trees, tally.loops, tally.cutShort, tally.finished);
}

}  // namespace
