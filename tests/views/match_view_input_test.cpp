// The board view's input: presses become cells and trace lines, selections, moves and the end.
#include <string>
#include <vector>

#include "tests/views/BoardWindow.h"

namespace {

std::string Trace(int column, int row) {
  return "Mouse Point " + std::to_string(column) + ", " + std::to_string(row) + "\n";
}

const Rows kEmpty(12, "");

TEST_F(BoardViewTest, PressesBecomeCells) {
  struct Case {
    BPoint where;
    int column;
    int row;
  };
  const std::vector<Case> cases = {
      {{23, 0}, 1, 1},
      {{24, 0}, 2, 1},
      {{0, 24}, 1, 2},
      {{30, 50}, 2, 3},
      {{47.9f, 23.9f}, 2, 1},
      {{599, 287}, 25, 12},
      // Right of the board and under it, where the window still shows the view.
      {{600, 0}, 26, 1},
      {{601, 100}, 26, 5},
      {{0, 288}, 1, 13},
      {{300, 306}, 13, 13},
  };
  Load(kEmpty);
  for (const Case& c : cases) {
    EXPECT_EQ(Press(c.where), Trace(c.column, c.row)) << c.where.x << ", " << c.where.y;
  }
}

TEST_F(BoardViewTest, PressOnAPieceWithoutGroupChangesNothing) {
  Load({"AB", "BA"});
  const int64 before = Presented();
  EXPECT_EQ(Press(Cell(1, 11)), Trace(1, 11));
  EXPECT_EQ(Presented(), before);
  EXPECT_FALSE(Read<bool>([](MatchView& v) { return v.fHilighted; }));
}

TEST_F(BoardViewTest, FirstPressSelectsInOneUpdateSecondRemoves) {
  Load({"A..", "AAB", "BCB"});
  int64 before = Presented();
  // Two repaint requests during the press make one update, which shows the counted group.
  EXPECT_EQ(Press(Cell(2, 11)), Trace(2, 11) + "1,  10,  24\n1,  11,  24\n2,  11,  48\n");
  EXPECT_EQ(Presented(), before + 1);
  EXPECT_TRUE(Read<bool>([](MatchView& v) { return v.fHilighted; }));
  EXPECT_EQ(Read<int32>([](MatchView& v) { return v.fSelectCount; }), 3);

  before = Presented();
  EXPECT_EQ(Press(Cell(1, 10)), Trace(1, 10));
  EXPECT_EQ(Presented(), before + 1);
  EXPECT_EQ(Read<int32>([](MatchView& v) { return v.fTotalScore; }), 6);
  EXPECT_EQ(Read<Rows>([](MatchView& v) { return Render(v); }), Drawn({"..B", "BCB"}));
  EXPECT_EQ(fWindow->fGameOvers.load(), 0) << "B and B still touch";
}

TEST_F(BoardViewTest, PressOffTheGroupOnlyDropsIt) {
  Load({"AABB"});
  Press(Cell(1, 12));
  const int64 before = Presented();
  EXPECT_EQ(Press(Cell(3, 12)), Trace(3, 12));
  EXPECT_EQ(Presented(), before + 1);
  EXPECT_FALSE(Read<bool>([](MatchView& v) { return v.fHilighted; }));
  EXPECT_EQ(Read<Rows>([](MatchView& v) { return MarkText(v); }), Marks());

  // The group under that press takes a press of its own.
  EXPECT_EQ(Press(Cell(3, 12)), Trace(3, 12) + "3,  12,  72\n4,  12,  96\n");
}

// Column 26 and row 13 hold no piece: they select nothing, and drop a shown selection.
TEST_F(BoardViewTest, PressesBesideTheBoardActOnNoPiece) {
  Load(Filled({"AA"}, 1, 12));
  for (BPoint where : {BPoint(600, 5), BPoint(601, 287), BPoint(5, 288), BPoint(599, 306)}) {
    int64 before = Presented();
    Press(where);
    EXPECT_EQ(Presented(), before) << "nothing to select at " << where.x << ", " << where.y;

    Press(Cell(1, 12));
    ASSERT_TRUE(Read<bool>([](MatchView& v) { return v.fHilighted; }));
    before = Presented();
    Press(where);
    EXPECT_EQ(Presented(), before + 1);
    EXPECT_FALSE(Read<bool>([](MatchView& v) { return v.fHilighted; }));
    EXPECT_EQ(Read<int32>([](MatchView& v) { return v.fTotalScore; }), 0);
  }
}

TEST_F(BoardViewTest, TheEndingMovePostsGameOverOnce) {
  Load({"AA"});
  Press(Cell(1, 12));
  Press(Cell(2, 12));
  EXPECT_EQ(fWindow->fGameOvers.load(), 1);
  EXPECT_TRUE(Read<bool>([](MatchView& v) { return v.fGameOver; }));
  // The finished board still takes presses; they find nothing and post nothing.
  EXPECT_EQ(Press(Cell(1, 12)), Trace(1, 12));
  EXPECT_EQ(fWindow->fGameOvers.load(), 1);
}

TEST_F(BoardViewTest, EveryButtonPlays) {
  for (uint32 button : std::vector<uint32>{B_SECONDARY_MOUSE_BUTTON, B_TERTIARY_MOUSE_BUTTON,
                                           B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON}) {
    Load({"AAB"});
    EXPECT_EQ(Press(Cell(2, 12), button), Trace(2, 12) + "1,  12,  24\n2,  12,  48\n");
    EXPECT_EQ(Press(Cell(1, 12), button), Trace(1, 12));
    EXPECT_EQ(Read<Rows>([](MatchView& v) { return Render(v); }), Drawn({"B"}));
    EXPECT_EQ(fWindow->fGameOvers.load(), 1) << "a lone B is the end";
    fWindow->fGameOvers = 0;
  }
}

}  // namespace
