// Moves: the press cycle, removal and fall, closing empty columns, and the end test.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/engine/BoardText.h"

namespace {

// Rows are drawn so that the last string is row 12. Column 1 loses B at row 10 and D at row 12,
// two gaps with C between them, so A and C must end at rows 11 and 12.
TEST(KillPieces, MarkedPiecesGoAndThoseAboveFall) {
  MatchEngine e;
  LoadBoard(e, {"A..", "BAB", "CCA", "DAB"});
  // The marks 1, 3 and 16 differ on purpose: the value of a positive mark must not matter to the
  // removal.
  e.fSelectList[1][10] = 1;
  e.fSelectList[1][12] = 3;
  e.fSelectList[3][11] = 16;
  e.KillPieces();
  EXPECT_EQ(Render(e), Drawn({".A.", "ACB", "CAB"}));
  // The marks are the caller's to clear.
  EXPECT_EQ(e.fSelectList[1][12], 3);
}

TEST(RemoveSpace, ShiftsTheColumnDownOneRow) {
  MatchEngine e;
  LoadBoard(e, {"A", "B", "C"});
  // Taking out row 11 moves A from row 10 down to 11 and leaves C below it alone.
  e.RemoveSpace(1, 11);
  EXPECT_EQ(Render(e), Drawn({"A", "C"}));
  // Row 0 is the border above the top row, and a call there must leave the board unchanged.
  e.RemoveSpace(1, 0);
  EXPECT_EQ(Render(e), Drawn({"A", "C"}));
}

// Two presses on one cell of a group: the removal, the fall and the closing of columns.
TEST(PressCell, RemovalSettlesTheBoard) {
  struct Case {
    const char* what;
    Rows before;
    int column, row;
    Rows after;
    int points;
    bool over;
  };
  // A removal of n pieces scores n * (n - 1): 4 pieces give 12, 8 give 56, 3 give 6. In the case
  // that isn't over, the A left in column 2 drops to row 11 beside the A of column 3, so a pair
  // remains.
  const Case cases[] = {
      {"columns 3 and 4 emptied",
       {"....D.", "BCAAEB", "CBAADE"},
       3,
       12,
       {"..D...", "BCEB..", "CBDE.."},
       12,
       true},
      {"a run of four columns emptied", {"BAAAAC", "CAAAAB"}, 4, 11, {"BC", "CB"}, 56, true},
      {"column 1 emptied", {"ABD", "ACE"}, 1, 12, {"BD", "CE"}, 2, true},
      {"only the rightmost column emptied", {"BCA", "CBA"}, 3, 11, {"BC", "CB"}, 2, true},
      {"pieces fall in several columns",
       {"CAB", "ABA", "AAD"},
       1,
       12,
       {"..B", ".AA", "CBD"},
       6,
       false},
      {"the last pieces of the board", {"AA"}, 2, 12, {}, 2, true},
  };
  for (const Case& c : cases) {
    CountingEngine e;
    LoadBoard(e, c.before);
    // Starting from 100 shows that the points are added to the total rather than replacing it.
    e.fTotalScore = 100;
    // The first press only selects. Without a selection the second press would select instead of
    // removing, hence the ASSERT that follows.
    EXPECT_FALSE(e.PressCell(c.column, c.row)) << c.what;
    ASSERT_TRUE(e.fHilighted) << c.what;
    e.repaints = 0;
    EXPECT_EQ(e.PressCell(c.column, c.row), c.over) << c.what;
    EXPECT_EQ(Render(e), Drawn(c.after)) << c.what;
    EXPECT_EQ(Render(e.fUndoBoard), Drawn(c.before)) << c.what;
    EXPECT_EQ(e.fCurrentPlay, c.points) << c.what;
    EXPECT_EQ(e.GetScore(), 100 + c.points) << c.what;
    EXPECT_EQ(e.fGameOver, c.over) << c.what;
    EXPECT_FALSE(e.fHilighted) << c.what;
    // KillPieces leaves the marks in place, so PressCell has to clear them once the pieces have
    // gone.
    EXPECT_EQ(MarkText(e), Marks()) << c.what;
    EXPECT_EQ(e.repaints, 1) << c.what;
  }
}

struct Cell {
  int column, row;
};

TEST(PressCell, ElsewhereOnlyDropsTheSelection) {
  // A pair of A, a pair of B below it, a lone B, and an empty cell at the top of column 9.
  Rows board = Filled({"AAB", "BBA"}, 1, 11);
  // Strings count from 0 and cells from 1, so this is column 9, row 1.
  board[0][8] = '.';
  // In order: the lone B, the other pair, the empty cell, right of the board, and under it.
  for (Cell press : {Cell{3, 11}, Cell{2, 12}, Cell{9, 1}, Cell{26, 11}, Cell{1, 13}}) {
    CountingEngine e;
    LoadBoard(e, board);
    e.PressCell(1, 11);
    ASSERT_TRUE(e.fHilighted);
    EXPECT_FALSE(e.PressCell(press.column, press.row));
    EXPECT_FALSE(e.fHilighted);
    EXPECT_EQ(MarkText(e), Marks());
    EXPECT_EQ(Render(e), Drawn(board));
    EXPECT_EQ(e.GetScore(), 0);
  }
  // The group under such a press needs a further press.
  CountingEngine e;
  LoadBoard(e, board);
  e.PressCell(1, 11);
  e.PressCell(2, 12);
  e.PressCell(2, 12);
  EXPECT_EQ(MarkText(e), Marks({"##"}, 1, 12));
}

TEST(PressCell, RequestsOneRepaintPerChangeOnScreen) {
  struct Step {
    Cell press;
    int repaints;
  };
  CountingEngine e;
  LoadBoard(e, Filled({"AAB"}, 1, 12));
  // Drops whatever loading requested, so that the steps count only their own repaints.
  e.repaints = 0;
  for (Step step : {Step{{3, 12}, 0},                       // a lone piece
                    Step{{26, 5}, 0},                       // right of the board
                    Step{{4, 13}, 0},                       // under the board
                    Step{{1, 12}, 2},                       // a selection: marked, then counted
                    Step{{5, 5}, 1},                        // dropped
                    Step{{2, 12}, 2}, Step{{1, 12}, 1}}) {  // removed
    e.repaints = 0;
    e.PressCell(step.press.column, step.press.row);
    EXPECT_EQ(e.repaints, step.repaints) << step.press.column << "," << step.press.row;
  }
  // Only the last step removes anything, and its two pieces score 2.
  EXPECT_EQ(e.GetScore(), 2);
}

TEST(PressCell, CellsOutsideTheBoardAreNeverRead) {
  CountingEngine e;
  LoadBoard(e, Filled({}));
  // What an unguarded row 13 of column 6 would read: the next column's row 0.
  e.fBoard[7][0] = e.fBoard[6][12];
  // Copied after the border value is planted, so the comparisons below expect that value to
  // survive. It equals the piece at row 12 of column 6, so a search reading past the column would
  // find a pair and highlight it.
  MatchEngine before = e;
  for (Cell press : {Cell{6, 13}, Cell{26, 12}, Cell{26, 1}, Cell{26, 13}}) {
    e.PressCell(press.column, press.row);
    EXPECT_FALSE(e.fHilighted) << press.column << "," << press.row;
  }
  // Whole arrays are compared, row 0 and column 0 included, to catch a stray write in the border
  // too.
  EXPECT_EQ(memcmp(e.fBoard, before.fBoard, sizeof(e.fBoard)), 0);
  EXPECT_EQ(memcmp(e.fUndoBoard, before.fUndoBoard, sizeof(e.fUndoBoard)), 0);
  EXPECT_EQ(memcmp(e.fSelectList, before.fSelectList, sizeof(e.fSelectList)), 0);
  EXPECT_EQ(memcmp(e.fFirstBoard, before.fFirstBoard, sizeof(e.fFirstBoard)), 0);
  EXPECT_EQ(e.repaints, 0);
}

TEST(GameOver, FindsAnyEqualPairAboveOrRight) {
  struct Case {
    const char* what;
    Rows board;
    bool over;
  };
  // The pairs sit at the edges of the board, where a scan with a bound one short would miss them.
  const Case cases[] = {
      {"no equal neighbours", Filled({}), true},
      {"a pair side by side in the top row", Filled({"AA"}, 10, 1), false},
      {"a pair one above the other in rows 1 and 2", Filled({"A", "A"}, 7, 1), false},
      {"a pair in the bottom-right corner", Filled({"AA"}, 24, 12), false},
      {"equal only across a corner", {".A", "AB"}, true},
      {"equal on a short column", {"A.", "AB"}, false},
      {"an empty board", {}, true},
  };
  for (const Case& c : cases) {
    MatchEngine e;
    LoadBoard(e, c.board);
    // Preset to the opposite answer, so a call that returns the result without storing it fails.
    e.fGameOver = !c.over;
    EXPECT_EQ(e.GameOver(), c.over) << c.what;
    EXPECT_EQ(e.fGameOver, c.over) << c.what;
  }
}

TEST(GameOver, TopRowPairCanStillBeRemoved) {
  MatchEngine e;
  LoadBoard(e, Filled({"AA"}, 10, 1));
  // Selecting from column 11 and removing from column 10 shows that any marked cell of the pair
  // confirms the removal.
  e.PressCell(11, 1);
  ASSERT_EQ(MarkText(e), Marks({"##"}, 10, 1));
  EXPECT_TRUE(e.PressCell(10, 1));
  EXPECT_EQ(e.GetScore(), 2);
}

}  // namespace
