// The bit board against the rules written plainly on every position of many random games,
// under both rule sets: every group from every cell, the joined cells, the groups a scan finds
// (afresh and after a removal), every removal's points and the board it leaves; and whole
// playouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/search/BitBoard.h"
#include "engine/search/BitGroupScan.h"
#include "engine/search/BitPlayout.h"
#include "engine/search/NestedSearch.h"
#include "engine/search/SearchBoard.h"
#include "engine/search/SearchTypes.h"
#include "tests/engine/search/PlainBoard.h"

namespace {

BitBoard RandomBoard(std::mt19937& random, SearchRules rules, int kinds, PlainBoard* plain) {
  const int columns = rules == SearchRules::kGame ? 25 : 15;
  const int rows = rules == SearchRules::kGame ? 12 : 15;
  SearchBoard b(rules, columns, rows);
  if (plain)
    *plain = {std::vector<std::vector<int>>(size_t(columns)), rows,
              rules == SearchRules::kBenchmark};
  for (int c = 0; c < columns; c++)
    for (int r = 0; r < rows; r++) {
      const int kind = int(random() % unsigned(kinds)) + 1;
      b.Put(c, r, kind);
      if (plain) plain->columns[size_t(c)].push_back(kind);
    }
  b.Settle();
  return BitBoard(b);
}

BoardBits Bits(const PlainBoard::Marks& marks) {
  BoardBits bits;
  bits.Clear();
  for (size_t c = 0; c < marks.size(); c++)
    for (size_t r = 0; r < marks[c].size(); r++)
      if (marks[c][r]) bits.Set(BitBoard::Index(int(c), int(r)));
  return bits;
}

PlainBoard::Marks Marks(const PlainBoard& plain, const BoardBits& bits) {
  PlainBoard::Marks marks = plain.NoMarks();
  for (int c = 0; c < int(marks.size()); c++)
    for (int r = 0; r < plain.rows; r++)
      marks[size_t(c)][size_t(r)] = bits.Has(BitBoard::Index(c, r));
  return marks;
}

// The joins inside a group, each pair of edge neighbours counted once.
int Joins(const BoardBits& group) {
  int n = 0;
  for (int i = 0; i < BoardBits::kWords * 64 - BitBoard::kStride; i++)
    if (group.Has(i)) n += group.Has(i + BitBoard::kUp) + group.Has(i + BitBoard::kRight);
  return n;
}

// Every group of two or more of the position, as the plain rules find them, by first cell.
std::vector<BoardBits> PlainGroups(const PlainBoard& plain) {
  std::vector<BoardBits> groups;
  BoardBits seen;
  seen.Clear();
  for (int c = 0; c < int(plain.columns.size()); c++)
    for (int r = 0; r < plain.rows; r++) {
      PlainBoard::Marks in;
      if (seen.Has(BitBoard::Index(c, r)) || plain.GroupAt(c, r, in) < 2) continue;
      const BoardBits group = Bits(in);
      for (int j = 0; j < BoardBits::kWords; j++) seen.words[j] |= group.words[j];
      groups.push_back(group);
    }
  return groups;
}

// The scan holds those groups, in any order, each with its first cell, its kind, its span, its
// size and (under the game's rules) its joins.
void ExpectPlainGroups(const PlainBoard& plain, BitGroupScan scan, const BitBoard& bits) {
  std::sort(
      scan.groups, scan.groups + scan.count,
      [](const BitGroupScan::Group& a, const BitGroupScan::Group& b) { return a.first < b.first; });
  const std::vector<BoardBits> groups = PlainGroups(plain);
  ASSERT_EQ(scan.count, int(groups.size()));
  for (int g = 0; g < scan.count; g++) {
    SCOPED_TRACE(testing::Message() << "group " << g);
    const BitGroupScan::Group& found = scan.groups[g];
    const BoardBits& group = groups[size_t(g)];
    EXPECT_TRUE(found.cells == group);
    EXPECT_EQ(found.first, group.First());
    EXPECT_EQ(found.lastLane, group.LastLane());
    EXPECT_EQ(found.kind, bits.KindAt(group.First()));
    EXPECT_EQ(found.size, group.Count());
    if (bits.Rules() == SearchRules::kGame) {
      EXPECT_EQ(found.edges, Joins(group));
    }
  }
}

// Every cell of the position pressed on the bit board against the plain group, and the joined
// cells sparing each kind.
void CheckPosition(const PlainBoard& plain, const BitBoard& bits) {
  ASSERT_EQ(bits.UsedColumns(), int(plain.columns.size()));
  ASSERT_EQ(bits.HasMove(), plain.HasGroup());
  int pieces = 0;
  int counts[6] = {};
  BoardBits joined[6];  // by kind
  for (BoardBits& j : joined) j.Clear();
  for (int c = 0; c < bits.Columns(); c++)
    for (int r = 0; r < bits.Rows(); r++) {
      SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
      const int index = BitBoard::Index(c, r);
      ASSERT_EQ(bits.KindAt(index), plain.At(c, r));
      pieces += plain.At(c, r) != 0;
      counts[plain.At(c, r)]++;
      PlainBoard::Marks in;
      const int plainSize = plain.GroupAt(c, r, in);
      const BoardBits expected = plainSize >= 2 ? Bits(in) : BoardBits{};
      BoardBits group;
      int edges = 0;
      ASSERT_EQ(bits.FloodGroup(index, group, &edges), plainSize >= 2 ? plainSize : 0);
      ASSERT_TRUE(group == expected);
      ASSERT_EQ(edges, plainSize >= 2 ? Joins(expected) : 0);
      for (int j = 0; j < BoardBits::kWords; j++) joined[plain.At(c, r)].words[j] |= group.words[j];
      // Without a loop every rule set selects the whole group.
      if (bits.Rules() == SearchRules::kBenchmark || edges < plainSize) {
        ASSERT_EQ(SelectOn(bits, index, group), plainSize >= 2 ? plainSize : 0);
        ASSERT_TRUE(group == expected);
      }
    }
  ASSERT_EQ(bits.Pieces(), pieces);
  for (int kind = 1; kind <= 5; kind++) ASSERT_EQ(bits.Count(kind), counts[kind]);
  for (int spared = 0; spared <= 5; spared++) {
    BoardBits expected;
    expected.Clear();
    for (int kind = 1; kind <= 5; kind++)
      for (int j = 0; j < BoardBits::kWords && kind != spared; j++)
        expected.words[j] |= joined[kind].words[j];
    BoardBits found;
    bits.Joined(spared, found);
    ASSERT_TRUE(found == expected) << "sparing " << spared;
  }
}

TEST(BitBoard, EqualsThePlainRulesOnEveryPositionOfRandomGames) {
  std::mt19937 random(23);
  int loops = 0;  // groups with a loop, where the game's rules can cut a selection short
  for (SearchRules rules : {SearchRules::kGame, SearchRules::kBenchmark}) {
    // Fewer kinds make larger groups with more loops, and whole columns that empty at once.
    for (int kinds : {5, 5, 4, 3, 2, 1}) {
      SCOPED_TRACE(testing::Message() << (rules == SearchRules::kGame ? "game" : "benchmark")
                                      << " rules, " << kinds << " kinds");
      PlainBoard plain;
      BitBoard bits = RandomBoard(random, rules, kinds, &plain);
      BitGroupScan scan;
      scan.Scan(bits);
      ASSERT_NO_FATAL_FAILURE(ExpectPlainGroups(plain, scan, bits));
      while (plain.HasGroup()) {
        ASSERT_NO_FATAL_FAILURE(CheckPosition(plain, bits));
        const BitGroupScan::Group& g = scan.groups[random() % unsigned(scan.count)];
        loops += rules == SearchRules::kGame && g.edges >= g.size;
        // The press of the group's first cell, as the rules select from it.
        BoardBits cells;
        const int size = SelectOn(bits, g.cells.First(), cells);
        ASSERT_GE(size, 2);
        BoardBits moved;
        ASSERT_EQ(bits.Remove(cells, size, &moved), plain.Remove(Marks(plain, cells), size));
        scan.Update(bits, moved);
        {
          SCOPED_TRACE("after a removal");
          ASSERT_NO_FATAL_FAILURE(ExpectPlainGroups(plain, scan, bits));
        }
      }
      ASSERT_NO_FATAL_FAILURE(CheckPosition(plain, bits));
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
  EXPECT_EQ(SparedKind(bits), 3);
  BoardBits all;
  ASSERT_EQ(bits.FloodGroup(BitBoard::Index(0, 0), all), 300);
  bits.Remove(all, 300);
  EXPECT_EQ(bits.Count(3), 0);
  EXPECT_EQ(bits.Count(4), 75);
}

// A playout replayed press by press from its start: every press selects what it took, the
// points add up, and the game is over where it stopped.
TEST(BitBoard, PlayoutsReplayToTheirPoints) {
  std::mt19937 random(5);
  for (SearchRules rules : {SearchRules::kGame, SearchRules::kBenchmark})
    for (int kinds : {5, 3, 2}) {
      const BitBoard start = RandomBoard(random, rules, kinds, nullptr);
      NestedSearch search{uint64_t(kinds)};
      for (int game = 0; game < 20; game++) {
        std::vector<uint16_t> presses;
        const int32_t points = search.Playout(start, presses);
        BitBoard b = start;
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
      const BitBoard start = RandomBoard(random, rules, kinds, nullptr);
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

// Keeping a second kind: the first press on the later kind comes when no third kind has a group
// left, and the first on the spared kind when no other kind has one (from then on, as pieces
// fall into new groups, any may go); the board still ends with no move.
TEST(BitBoard, PlayoutsKeepingTwoKindsTakeThemLast) {
  std::mt19937 random(5);
  for (int kinds : {5, 3}) {
    SCOPED_TRACE(testing::Message() << kinds << " kinds");
    const BitBoard start = RandomBoard(random, SearchRules::kGame, kinds, nullptr);
    const int spared = SparedKind(start);
    const int later = LaterKind(start, spared);
    ASSERT_NE(later, 0);
    ASSERT_NE(later, spared);
    for (int game = 0; game < 20; game++) {
      SearchRandom draws{uint64_t(game)};
      std::vector<uint16_t> presses;
      BitBoard end = start;
      const int32_t points = RandomPlayout(end, spared, draws, presses, later);
      EXPECT_FALSE(end.HasMove());
      BitBoard at = start;
      int32_t replayed = 0;
      bool laterTaken = false, sparedTaken = false;
      for (const uint16_t press : presses) {
        // The kinds with a group on the board before this press.
        BoardBits joined;
        at.Joined(0, joined);
        bool others = false, third = false;
        for (int i = 0; i < BoardBits::kWords * 64; i++)
          if (joined.Has(i)) {
            const int kind = at.KindAt(i);
            others |= kind != spared;
            third |= kind != spared && kind != later;
          }
        const int kind = at.KindAt(press);
        if (kind == later) {
          ASSERT_FALSE(third && !laterTaken) << "game " << game;
          laterTaken = true;
        }
        if (kind == spared) {
          ASSERT_FALSE(others && !sparedTaken) << "game " << game;
          sparedTaken = true;
        }
        BoardBits cells;
        const int size = SelectOn(at, press, cells);
        ASSERT_GT(size, 1);
        replayed += at.Remove(cells, size);
      }
      EXPECT_EQ(replayed, points);
    }
  }
}

}  // namespace
