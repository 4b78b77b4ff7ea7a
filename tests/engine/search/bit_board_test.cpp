// The bit board against the byte board on every position of many random games, under both
// rule sets: every group from every cell, the joined cells, the groups a scan finds (afresh
// and after a removal), every removal's points and the board it leaves, and whole playouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/search/BitBoard.h"
#include "engine/search/BitGroupScan.h"
#include "engine/search/BitPlayout.h"
#include "engine/search/NestedSearch.h"
#include "engine/search/SearchTypes.h"
#include "engine/search/SearchBoard.h"
#include "engine/search/SearchMoves.h"

namespace {

CellMask Cells(const BoardBits& bits) {
  CellMask m;
  bits.ToCells(m);
  return m;
}

SearchBoard RandomBoard(std::mt19937& random, SearchRules rules, int kinds) {
  const int columns = rules == SearchRules::kGame ? 25 : 15;
  const int rows = rules == SearchRules::kGame ? 12 : 15;
  SearchBoard b(rules, columns, rows);
  for (int c = 0; c < columns; c++)
    for (int r = 0; r < rows; r++) b.Put(c, r, int(random() % unsigned(kinds)) + 1);
  b.Settle();
  return b;
}

// The same groups, in any order: each has one cell that is its first.
void ExpectSameGroups(GroupScan old, BitGroupScan scan, SearchRules rules) {
  std::sort(old.groups, old.groups + old.count,
            [](const GroupScan::Group& a, const GroupScan::Group& b) { return a.first < b.first; });
  std::sort(
      scan.groups, scan.groups + scan.count,
      [](const BitGroupScan::Group& a, const BitGroupScan::Group& b) { return a.first < b.first; });
  ASSERT_EQ(scan.count, old.count);
  for (int g = 0; g < old.count; g++) {
    SCOPED_TRACE(testing::Message() << "group " << g);
    EXPECT_EQ(scan.groups[g].first, old.groups[g].first);
    EXPECT_EQ(scan.groups[g].kind, old.groups[g].kind);
    EXPECT_EQ(scan.groups[g].lastLane, old.groups[g].lastLane);
    EXPECT_EQ(scan.groups[g].size, old.groups[g].size);
    if (rules == SearchRules::kGame) {
      EXPECT_EQ(scan.groups[g].edges, old.groups[g].edges);
    }
    EXPECT_TRUE(Cells(scan.groups[g].cells) == old.groups[g].cells);
  }
}

// Every cell of the position pressed on both boards, and the joined cells sparing each kind.
void CheckPosition(const SearchBoard& b, const BitBoard& bits) {
  ASSERT_TRUE(bits == BitBoard(b));
  ASSERT_TRUE(bits.ToSearchBoard() == b);
  ASSERT_EQ(bits.UsedColumns(), b.UsedColumns());
  ASSERT_EQ(bits.Pieces(), b.Pieces());
  for (int kind = 1; kind <= 5; kind++) ASSERT_EQ(bits.Count(kind), b.Count(kind));
  ASSERT_EQ(bits.HasMove(), b.HasMove());
  for (int c = 0; c < b.Columns(); c++)
    for (int r = 0; r < b.Rows(); r++) {
      SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
      const int index = SearchBoard::Index(c, r);
      ASSERT_EQ(bits.KindAt(index), b.Kind(index));
      CellMask old;
      int oldEdges = 0;
      BoardBits group;
      int edges = 0;
      ASSERT_EQ(bits.FloodGroup(index, group, &edges), FloodGroup(b, index, old, &oldEdges));
      ASSERT_EQ(edges, oldEdges);
      ASSERT_TRUE(Cells(group) == old);
      ASSERT_EQ(SelectOn(bits, index, group), Select(b, index, old));
      ASSERT_TRUE(Cells(group) == old);
    }
  for (int spared = 0; spared <= 5; spared++) {
    CellMask old;
    BoardBits joined;
    bits.Joined(spared, joined);
    ASSERT_EQ(joined.Count(), JoinedCells(b, spared, old)) << "sparing " << spared;
    ASSERT_TRUE(Cells(joined) == old) << "sparing " << spared;
  }
}

TEST(BitBoard, EqualsTheByteBoardOnEveryPositionOfRandomGames) {
  std::mt19937 random(23);
  int loops = 0;  // groups with a loop, where the game's rules can cut a selection short
  for (SearchRules rules : {SearchRules::kGame, SearchRules::kBenchmark}) {
    // Fewer kinds make larger groups with more loops, and whole columns that empty at once.
    for (int kinds : {5, 5, 4, 3, 2, 1}) {
      SCOPED_TRACE(testing::Message() << (rules == SearchRules::kGame ? "game" : "benchmark")
                                      << " rules, " << kinds << " kinds");
      SearchBoard b = RandomBoard(random, rules, kinds);
      BitBoard bits(b);
      GroupScan oldScan;
      BitGroupScan scan;
      oldScan.Scan(b);
      scan.Scan(bits);
      ASSERT_NO_FATAL_FAILURE(ExpectSameGroups(oldScan, scan, rules));
      while (b.HasMove()) {
        ASSERT_NO_FATAL_FAILURE(CheckPosition(b, bits));
        const BitGroupScan::Group& g = scan.groups[random() % unsigned(scan.count)];
        loops += rules == SearchRules::kGame && g.edges >= g.size;
        // The press of a random cell of the group, as the rules select from it.
        BoardBits cells;
        CellMask oldCells;
        const int press = g.cells.First();
        const int size = SelectOn(bits, press, cells);
        ASSERT_EQ(size, Select(b, press, oldCells));
        BoardBits moved;
        ASSERT_EQ(bits.Remove(cells, size, &moved), b.Remove(oldCells, size));
        oldScan.Scan(b);
        scan.Update(bits, moved);
        {
          SCOPED_TRACE("after a removal");
          ASSERT_NO_FATAL_FAILURE(ExpectSameGroups(oldScan, scan, rules));
        }
        BitGroupScan afresh;
        afresh.Scan(bits);
        ASSERT_NO_FATAL_FAILURE(ExpectSameGroups(oldScan, afresh, rules));
      }
      ASSERT_NO_FATAL_FAILURE(CheckPosition(b, bits));
    }
  }
  EXPECT_GT(loops, 0);
}

// The largest board a file may hold, nearly all of one kind: more pieces of it than a byte
// counts, and the kind the playouts spare is still that one.
TEST(BitBoard, CountsEveryPieceOfTheLargestBoard) {
  SearchBoard b(SearchRules::kBenchmark, 25, 15);
  for (int c = 0; c < 25; c++)
    for (int r = 0; r < 15; r++) b.Put(c, r, c < 20 ? 3 : 4);
  b.Settle();
  BitBoard bits(b);
  EXPECT_EQ(b.Count(3), 300);
  EXPECT_EQ(bits.Count(3), 300);
  EXPECT_EQ(SparedKind(b), 3);
  BoardBits all;
  ASSERT_EQ(bits.FloodGroup(SearchBoard::Index(0, 0), all), 300);
  bits.Remove(all, 300);
  EXPECT_EQ(bits.Count(3), 0);
  EXPECT_EQ(bits.Count(4), 75);
}

// A playout on the bit board replayed on the byte board: every press selects what it took,
// the points add up, and the game is over where it stopped.
TEST(BitBoard, PlayoutsReplayOnTheByteBoard) {
  std::mt19937 random(5);
  for (SearchRules rules : {SearchRules::kGame, SearchRules::kBenchmark})
    for (int kinds : {5, 3, 2}) {
      const SearchBoard start = RandomBoard(random, rules, kinds);
      NestedSearch search{uint64_t(kinds)};
      for (int game = 0; game < 20; game++) {
        std::vector<uint16_t> presses;
        const int32_t points = search.Playout(start, presses);
        SearchBoard b = start;
        ASSERT_EQ(PlayLine(b, presses), points);
        EXPECT_FALSE(b.HasMove());
      }
    }
}

// The playout in its plainest form, every step from scratch: all joined cells found afresh,
// every draw's group filled anew.
int32_t PlainPlayout(BitBoard board, int spared, SearchRandom& random,
                     std::vector<uint16_t>& presses) {
  int32_t points = 0;
  for (;;) {
    BoardBits joined;
    board.Joined(spared, joined);
    if (joined.Count() == 0 && spared != 0) {
      spared = 0;
      continue;
    }
    const int n = joined.Count();
    if (n == 0) return points;
    int press;
    int size;
    BoardBits cells;
    do {
      int k = int(random.Below(uint32_t(n)));
      press = 0;
      while (!joined.Has(press) || k-- > 0) press++;
      size = board.FloodGroup(press, cells);
    } while (size > 2 && random.Below(uint32_t(size)) >= 2);
    size = SelectOn(board, press, cells);
    presses.push_back(uint16_t(press));
    points += board.Remove(cells, size);
  }
}

// The playout keeps what a removal leaves as it was from step to step; it must draw exactly
// what the plain playout draws, step for step, whichever kind it spares.
TEST(BitBoard, PlayoutsDrawAsThePlainPlayout) {
  std::mt19937 random(9);
  for (SearchRules rules : {SearchRules::kGame, SearchRules::kBenchmark})
    for (int kinds : {5, 4, 3, 2}) {
      SCOPED_TRACE(testing::Message() << (rules == SearchRules::kGame ? "game" : "benchmark")
                                      << " rules, " << kinds << " kinds");
      const BitBoard start(RandomBoard(random, rules, kinds));
      for (int game = 0; game < 30; game++) {
        const int spared = game % 6;
        SearchRandom fast{uint64_t(game)};
        SearchRandom plain{uint64_t(game)};
        std::vector<uint16_t> presses;
        std::vector<uint16_t> expected;
        BitBoard at = start;
        const int32_t points = RandomPlayout(at, spared, fast, presses);
        ASSERT_EQ(points, PlainPlayout(start, spared, plain, expected));
        ASSERT_EQ(presses, expected) << "game " << game;
        EXPECT_FALSE(at.HasMove());
      }
    }
}

}  // namespace
