// The hint's move order: the followed line's move first, the spared kind's groups last, the
// rest drawn from the generator; and the top-level hook that applies it in the nested search.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/search/HintOrder.h"
#include "engine/search/NestedSearch.h"
#include "engine/search/SearchBoard.h"
#include "engine/search/SearchMoves.h"
#include "engine/search/SearchTypes.h"

namespace {

// A game-rules board drawn top row first, 'A'..'E' the kinds.
BitBoard Drawn(const std::vector<std::string>& rows) {
  SearchBoard b(SearchRules::kGame, int(rows[0].size()), int(rows.size()));
  for (size_t r = 0; r < rows.size(); r++)
    for (size_t c = 0; c < rows[r].size(); c++)
      b.Put(int(c), int(rows.size() - 1 - r), rows[r][c] - 'A' + 1);
  b.Settle();
  return BitBoard(b);
}

// Twelve pairs: A, the most numerous kind (eight pieces), is spared; it makes four of them.
const std::vector<std::string> kBoard = {
    "AABBCC",
    "DDAAEE",
    "AABBCC",
    "CCDDAA",
};

std::vector<uint16_t> Presses(const std::vector<SearchMove>& moves) {
  std::vector<uint16_t> presses;
  for (const SearchMove& m : moves) presses.push_back(m.press);
  return presses;
}

TEST(HintOrder, FollowedMoveFirstThenOthersThenTheSparedKind) {
  const BitBoard b = Drawn(kBoard);
  ASSERT_EQ(SparedKind(b), 1);
  MoveFinder finder;
  std::vector<SearchMove> found;
  finder.Find(b, found);
  ASSERT_EQ(found.size(), 12u);
  // The followed press may be any cell of its group, not only the one the finder names.
  const struct {
    const char* name;
    int followed;
    int firstKind;  // 0: no move is put first
  } cases[] = {
      {"no line", -1, 0},
      {"a C group, by its other cell", b.IndexOfCell(6, 1), 3},
      {"a group of the spared kind", b.IndexOfCell(3, 2), 1},
      {"an empty cell, which selects nothing", BitBoard::Index(6, 0), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SearchRandom random(4);
    std::vector<SearchMove> moves = found;
    OrderHintMoves(b, c.followed, random, moves);
    std::vector<uint16_t> sorted = Presses(moves), expected = Presses(found);
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected) << "every move stays, once";
    size_t from = 0;
    if (c.firstKind != 0) {
      BoardBits cells;
      SelectOn(b, c.followed, cells);
      EXPECT_TRUE(moves[0].cells == cells);
      EXPECT_EQ(moves[0].kind, c.firstKind);
      from = 1;
    }
    const auto spared = std::find_if(moves.begin() + long(from), moves.end(),
                                     [](const SearchMove& m) { return m.kind == 1; });
    EXPECT_EQ(moves.end() - spared, c.firstKind == 1 ? 3 : 4) << "the spared kind's groups last";
    EXPECT_TRUE(std::all_of(spared, moves.end(), [](const SearchMove& m) { return m.kind == 1; }));
  }
}

// The order is the generator's: the same seed gives the same order, and across seeds the moves
// do not come in board order.
TEST(HintOrder, OrderIsDrawnFromTheGenerator) {
  const BitBoard b = Drawn(kBoard);
  MoveFinder finder;
  std::vector<SearchMove> found;
  finder.Find(b, found);
  std::vector<std::vector<uint16_t>> orders;
  for (uint64_t seed : {1u, 2u, 3u}) {
    std::vector<SearchMove> moves = found, again = found;
    SearchRandom random(seed), same(seed);
    OrderHintMoves(b, -1, random, moves);
    OrderHintMoves(b, -1, same, again);
    EXPECT_EQ(Presses(moves), Presses(again));
    orders.push_back(Presses(moves));
  }
  EXPECT_TRUE(orders[0] != orders[1] || orders[1] != orders[2]);
  std::vector<uint16_t> boardOrder = Presses(found);
  std::stable_partition(boardOrder.begin(), boardOrder.end(),
                        [&b](uint16_t press) { return b.KindAt(press) != 1; });
  EXPECT_TRUE(orders[0] != boardOrder || orders[1] != boardOrder);
}

// The nested search hands each step of its top level to the hook, with the press the best line
// makes there, and searches only what the hook leaves: from no line, the line found starts with
// the one move the hook left.
TEST(HintOrder, TopLevelSearchesTheMovesTheHookLeaves) {
  const BitBoard b = Drawn(kBoard);
  const SearchLimits none;
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    SearchLine given;
    NestedSearch(3).Run(b, 1, none, given);
    ASSERT_FALSE(given.presses.empty());
    NestedSearch told(7);
    int followed = -2;
    told.OrderTopMoves([&](const BitBoard&, int press, std::vector<SearchMove>&) {
      if (followed == -2) followed = press;
    });
    told.Run(b, level, none, given);
    EXPECT_EQ(followed, int(given.presses[0]));

    NestedSearch thinned(7);
    std::vector<uint16_t> kept;
    thinned.OrderTopMoves([&](const BitBoard&, int, std::vector<SearchMove>& moves) {
      moves.erase(moves.begin(), moves.end() - 1);
      kept.push_back(moves[0].press);
    });
    SearchLine best;
    thinned.Run(b, level, none, best);
    EXPECT_EQ(kept.size(), best.presses.size()) << "one call a step";
    ASSERT_FALSE(kept.empty());
    BoardBits line, hooks;
    SelectOn(b, best.presses[0], line);
    SelectOn(b, kept[0], hooks);
    EXPECT_TRUE(line == hooks);
  }
}

}  // namespace
