// The search's board against the engine itself, on every press of many random games: the same
// selection from every cell (loops cut short included), the same distinct moves, the same board
// and points after each removal.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "engine/MatchEngine.h"
#include "engine/search/BitBoard.h"
#include "engine/search/BitGroupScan.h"
#include "engine/search/SearchBoard.h"
#include "engine/search/SearchMoves.h"

namespace {

BitBoard Bits(const MatchEngine& e) { return BitBoard(SearchBoard::FromEngine(e)); }

BoardBits EngineMarks(const MatchEngine& e, const BitBoard& b) {
  BoardBits m;
  m.Clear();
  for (int c = 1; c <= e.fBoardX; c++)
    for (int r = 1; r <= e.fBoardY; r++)
      if (e.fSelectList[c][r] > 0) m.Set(b.IndexOfCell(c, r));
  return m;
}

bool Contains(const std::vector<BoardBits>& list, const BoardBits& m) {
  return std::find(list.begin(), list.end(), m) != list.end();
}

struct Tally {
  int presses = 0;
  int cutShort = 0;
  int cellMatters = 0;  // groups whose selection depends on the cell pressed
};

// Every cell pressed on the engine's board and on the search's; then the distinct selections
// against the move generator's.
void CheckEveryPress(MatchEngine& e, MoveFinder& finder, Tally& tally) {
  const BitBoard b = Bits(e);
  std::vector<BoardBits> distinct;
  BoardBits joined[6];  // by kind: the cells of groups of two or more
  for (BoardBits& m : joined) m.Clear();
  for (int c = 1; c <= e.fBoardX; c++) {
    for (int r = 1; r <= e.fBoardY; r++) {
      e.BuildList(c, r);
      e.TotalSelected();
      const BoardBits engine = EngineMarks(e, b);
      const int engineSize = e.fHilighted ? e.fSelectCount : 0;
      e.ClearSelectList();
      e.fHilighted = false;

      BoardBits cells;
      const int size = SelectOn(b, b.IndexOfCell(c, r), cells);
      ASSERT_EQ(size, engineSize) << "press " << c << "," << r;
      ASSERT_TRUE(cells == engine) << "press " << c << "," << r;
      BoardBits whole;
      const int group = b.FloodGroup(b.IndexOfCell(c, r), whole);
      for (int j = 0; j < BoardBits::kWords; j++)
        joined[b.KindAt(b.IndexOfCell(c, r))].words[j] |= whole.words[j];
      tally.presses++;
      tally.cutShort += size < group;
      if (size > 0 && !Contains(distinct, cells)) distinct.push_back(cells);
    }
  }
  // The joined cells without a fill, sparing each kind in turn.
  for (int spared = 0; spared <= 5; spared++) {
    BoardBits expected;
    expected.Clear();
    for (int kind = 1; kind <= 5; kind++)
      if (kind != spared)
        for (int j = 0; j < BoardBits::kWords; j++) expected.words[j] |= joined[kind].words[j];
    BoardBits found;
    b.Joined(spared, found);
    ASSERT_TRUE(found == expected) << "sparing " << spared;
  }
  std::vector<SearchMove> moves;
  finder.Find(b, moves);
  ASSERT_EQ(moves.size(), distinct.size());
  for (const SearchMove& m : moves) {
    ASSERT_TRUE(Contains(distinct, m.cells));
    BoardBits pressed;
    ASSERT_EQ(SelectOn(b, m.press, pressed), m.size);
    ASSERT_TRUE(pressed == m.cells) << "the move's cell makes another selection";
  }
  // More moves than groups: a group whose loops give different presses different selections.
  BitGroupScan scan;
  scan.Scan(b);
  tally.cellMatters += int(moves.size()) - scan.count;
}

// The moves of a finder with shapes cached must be those of one with nothing cached; only their
// order may differ.
void ExpectSameMoves(std::vector<SearchMove> a, std::vector<SearchMove> b) {
  auto order = [](const SearchMove& x, const SearchMove& y) {
    return x.press != y.press ? x.press < y.press
                              : memcmp(x.cells.words, y.cells.words, sizeof(x.cells.words)) < 0;
  };
  std::sort(a.begin(), a.end(), order);
  std::sort(b.begin(), b.end(), order);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); i++) {
    EXPECT_EQ(a[i].press, b[i].press);
    EXPECT_EQ(a[i].kind, b[i].kind);
    EXPECT_EQ(a[i].size, b[i].size);
    EXPECT_TRUE(a[i].cells == b[i].cells) << "move " << i;
  }
}

// Deals from `kinds` kinds: fewer kinds make larger groups with more loops.
void Deal(MatchEngine& e, std::mt19937& random, int kinds) {
  for (int c = 1; c <= e.fBoardX; c++)
    for (int r = 1; r <= e.fBoardY; r++) e.fBoard[c][r] = int(random() % unsigned(kinds)) + 1;
  e.fTotalScore = 0;
}

TEST(SearchSelection, EqualsTheEngineOnEveryPressOfRandomGames) {
  std::mt19937 random(2026);
  MatchEngine e;
  MoveFinder finder;  // its cache carried from position to position
  Tally tally;
  // Five kinds as the game deals, then fewer for the large looped groups.
  for (int kinds : {5, 5, 5, 5, 4, 4, 3, 3, 2, 1}) {
    for (int game = 0; game < 3; game++) {
      Deal(e, random, kinds);
      BitBoard b = Bits(e);
      while (!e.GameOver()) {
        ASSERT_NO_FATAL_FAILURE(CheckEveryPress(e, finder, tally));
        if (HasFatalFailure()) return;
        // A random move: the press of a random cell of a random distinct selection.
        std::vector<SearchMove> moves;
        finder.Find(b, moves);
        const SearchMove& m = moves[random() % moves.size()];
        const int column = b.CellColumn(m.press);
        const int row = b.CellRow(m.press);
        e.PressCell(column, row);
        ASSERT_EQ(e.fSelectCount, m.size);
        e.PressCell(column, row);
        ASSERT_EQ(b.Remove(m.cells, m.size), e.fCurrentPlay);
        ASSERT_TRUE(b == Bits(e)) << "the boards part after a removal";
        ASSERT_EQ(b.HasMove(), !e.GameOver());
      }
    }
  }
  // The cases that make an equal search hard must have come up.
  EXPECT_GT(tally.cutShort, 0);
  EXPECT_GT(tally.cellMatters, 0);
}

// Under the benchmark's rules a group is every joined cell, loops or not, and scores (n - 2)^2
// with 1000 more for the last group.
TEST(SearchSelection, BenchmarkRulesTakeTheWholeGroup) {
  SearchBoard full(SearchRules::kBenchmark, 15, 15);
  for (int c = 0; c < 15; c++)
    for (int r = 0; r < 15; r++) full.Put(c, r, 1);
  full.Settle();
  BitBoard b(full);
  BoardBits cells;
  ASSERT_EQ(SelectOn(b, BitBoard::Index(7, 7), cells), 225);
  EXPECT_EQ(b.Remove(cells, 225), 223 * 223 + 1000);
  EXPECT_EQ(b.Pieces(), 0);
  EXPECT_FALSE(b.HasMove());
}

// A long search keeps meeting shapes it has not met: the cache keeps to its limit, dropping
// its older generation as it turns, and the moves stay those a finder with nothing cached
// finds. The heap as the allocator counts it (in use, not merely kept) grows by less than
// twice the limit where the shapes met would take seven times it. A sanitizer's allocator
// reports nothing here, so only the plain build measures that.
TEST(SearchSelection, ShapeCacheKeepsToItsLimit) {
  constexpr size_t kLimit = 64 << 10;
  std::mt19937 random(7);
  MoveFinder bounded(kLimit);
  int turns = 0;
  size_t held = 0;
  const size_t heapBefore = mallinfo2().uordblks;
  size_t heapMost = heapBefore;
  // Two kinds make large groups with loops, of a new shape nearly every time.
  for (int n = 0; n < 300; n++) {
    SearchBoard b(SearchRules::kGame, 25, 12);
    for (int c = 0; c < 25; c++)
      for (int r = 0; r < 12; r++) b.Put(c, r, int(random() % 2u) + 1);
    b.Settle();
    const BitBoard bits(b);
    std::vector<SearchMove> moves;
    bounded.Find(bits, moves);
    ASSERT_LE(bounded.CacheBytes(), kLimit);
    turns += bounded.CacheBytes() < held;
    held = bounded.CacheBytes();
    heapMost = std::max(heapMost, size_t(mallinfo2().uordblks));
    std::vector<SearchMove> afresh;
    MoveFinder().Find(bits, afresh);
    ASSERT_NO_FATAL_FAILURE(ExpectSameMoves(moves, afresh));
    if (HasFailure()) return;
  }
  EXPECT_GE(turns, 3);
  EXPECT_LT(heapMost - heapBefore, 2 * kLimit);
}

}  // namespace
