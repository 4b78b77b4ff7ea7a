// Selecting a group: which cells the search marks, and what a press that finds nothing leaves.
#include <gtest/gtest.h>

#include "tests/engine/BoardText.h"

namespace {

// Checks which cells a press selects on small hand-written boards. A test loads a text pattern
// into an engine, calls BuildList on a cell, and compares the marks in fSelectList with an
// expected pattern. BuildList raises fHilighted when it finds a group; fSelectCount is read only
// after TotalSelected has run over the marks. Marks, flag and count live in the engine between
// calls, so a test that presses again after a hit takes a fresh engine or drops the selection
// first.
struct Cell {
  int column;
  int row;
};

// ClearSelectList leaves fHilighted raised, so the flag is lowered by hand; otherwise a later
// press that found nothing would still look like a hit. fSelectCount keeps its old value.
void DropSelection(MatchEngine& e) {
  e.ClearSelectList();
  e.fHilighted = false;
}

TEST(BuildList, LonePiecesEmptyAndOutsideCellsSelectNothing) {
  CountingEngine e;
  // Equal letters meet only diagonally here, which does not join them.
  LoadBoard(e, Filled({"AB", "BA"}));
  e.fBoard[25][1] = 0;
  e.repaints = 0;
  // The board is 25 x 12 and counts from 1, so column 26, row 13, column 0 and row 0 all lie
  // outside it. Nothing is cleared between presses, because each must leave no marks.
  for (Cell cell : {Cell{1, 1}, Cell{2, 1}, Cell{2, 2}, Cell{7, 7}, Cell{25, 1}, Cell{26, 4},
                    Cell{3, 13}, Cell{26, 13}, Cell{0, 5}, Cell{4, 0}}) {
    e.BuildList(cell.column, cell.row);
    EXPECT_FALSE(e.fHilighted) << cell.column << "," << cell.row;
    EXPECT_EQ(MarkText(e), Marks()) << cell.column << "," << cell.row;
  }
  EXPECT_EQ(e.repaints, 0);
}

TEST(BuildList, PairInTheTopRowFromEitherPiece) {
  for (int column : {11, 12}) {
    CountingEngine e;
    LoadBoard(e, Filled({"AA"}, 11, 1));
    e.repaints = 0;
    e.BuildList(column, 1);
    EXPECT_TRUE(e.fHilighted);
    EXPECT_EQ(e.repaints, 1);
    EXPECT_EQ(MarkText(e), Marks({"##"}, 11, 1));
    e.TotalSelected();
    EXPECT_EQ(e.fSelectCount, 2);
  }
}

TEST(BuildList, LineMarksCountTheNeighbours) {
  MatchEngine e;
  LoadBoard(e, Filled({"BBBBB"}, 8, 6));
  e.BuildList(10, 6);
  // The ends touch one piece and carry 1, columns 9 and 11 touch two and carry 2. The pressed
  // column 10 also touches two, yet carries 3.
  const int expected[] = {1, 2, 3, 2, 1};
  for (int i = 0; i < 5; i++) EXPECT_EQ(e.fSelectList[8 + i][6], expected[i]) << "column " << 8 + i;
  EXPECT_EQ(MarkText(e), Marks({"#####"}, 8, 6));
}

// A 2 x 2 square with a tail: the search circles the square until a mark passes its limit, and
// a press on the square's top-left piece stops looking left before it reaches the tail's end.
TEST(BuildList, LoopCutsTheGroupShortFromSomeCells) {
  // The square is columns 5 and 6 of rows 1 and 2, the tail columns 3 and 4 of row 1. A cut
  // selection lacks only column 3, giving 5 of the 6 pieces.
  const Rows board = Filled({"**AAAA", "****AA"});
  const Rows whole = Marks({"..####", "....##"});
  const Rows cut = Marks({"...###", "....##"});
  struct Case {
    Cell press;
    Rows marks;
    int count;
  };
  for (const Case& c : {Case{{5, 1}, cut, 5}, Case{{5, 2}, cut, 5}, Case{{3, 1}, whole, 6},
                        Case{{4, 1}, whole, 6}, Case{{6, 1}, whole, 6}, Case{{6, 2}, whole, 6}}) {
    MatchEngine e;
    LoadBoard(e, board);
    e.BuildList(c.press.column, c.press.row);
    e.TotalSelected();
    EXPECT_TRUE(e.fHilighted);
    EXPECT_EQ(MarkText(e), c.marks) << "pressed " << c.press.column << "," << c.press.row;
    EXPECT_EQ(e.fSelectCount, c.count) << "pressed " << c.press.column << "," << c.press.row;
  }
}

TEST(BuildList, RectanglesAreMarkedWholeFromEveryCell) {
  struct Rect {
    // Size comes first, then the top-left cell: {25, 1, 1, 12} is the whole bottom row.
    int width, height, column, row;
  };
  for (Rect rect : {Rect{2, 1, 1, 1}, Rect{1, 2, 25, 11}, Rect{2, 2, 10, 5}, Rect{3, 3, 1, 10},
                    Rect{4, 2, 22, 1}, Rect{7, 5, 12, 4}, Rect{25, 1, 1, 12}, Rect{1, 12, 13, 1},
                    Rect{25, 3, 1, 1}, Rect{25, 12, 1, 1}}) {
    const Rows block(rect.height, std::string(rect.width, 'A'));
    const Rows expected =
        Marks(Rows(rect.height, std::string(rect.width, '#')), rect.column, rect.row);
    MatchEngine e;
    LoadBoard(e, Filled(block, rect.column, rect.row));
    for (int c = rect.column; c < rect.column + rect.width; c++)
      for (int r = rect.row; r < rect.row + rect.height; r++) {
        e.BuildList(c, r);
        ASSERT_TRUE(e.fHilighted);
        ASSERT_EQ(MarkText(e), expected)
            << rect.width << "x" << rect.height << " pressed at " << c << "," << r;
        // One engine serves all cells of the rectangle, so marks left here would let the next
        // press pass on old ones.
        DropSelection(e);
      }
  }
}

TEST(ClickedOnHilighted, AnyPositiveMarkOnTheBoard) {
  MatchEngine e;
  LoadBoard(e, Filled({}));
  // Marks are written directly, without a search, with values above 1 to show that any positive
  // mark counts.
  e.fSelectList[3][4] = 1;
  e.fSelectList[25][12] = 16;
  e.fSelectList[1][1] = 25;
  // What an unguarded row 13 of column 7 would read: the next column's row 0.
  e.fSelectList[8][0] = 1;
  EXPECT_TRUE(e.ClickedOnHilighted(3, 4));
  EXPECT_TRUE(e.ClickedOnHilighted(25, 12));
  EXPECT_TRUE(e.ClickedOnHilighted(1, 1));
  EXPECT_FALSE(e.ClickedOnHilighted(4, 4));
  EXPECT_FALSE(e.ClickedOnHilighted(7, 13));
  EXPECT_FALSE(e.ClickedOnHilighted(26, 12));
  EXPECT_FALSE(e.ClickedOnHilighted(26, 13));
}

TEST(ClearSelectList, ClearsMarksButNotTheFlagOrCount) {
  MatchEngine e;
  LoadBoard(e, Filled({"AAA"}, 4, 12));
  e.BuildList(5, 12);
  e.TotalSelected();
  ASSERT_EQ(e.fSelectCount, 3);
  e.ClearSelectList();
  EXPECT_EQ(MarkText(e), Marks());
  EXPECT_TRUE(e.fHilighted);
  EXPECT_EQ(e.fSelectCount, 3);
}

}  // namespace
