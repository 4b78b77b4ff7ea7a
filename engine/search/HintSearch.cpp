// The hint: the press that the search recommends on the game's board, found within a budget.
#include "engine/search/HintSearch.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/search/HintOrder.h"
#include "engine/search/NestedSearch.h"

int HintThreads() {
  constexpr int kMost = 4;
  return std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, kMost);
}

HintSearch::HintSearch(uint64_t seed) : fSeed(seed), fLineStart(SearchRules::kGame, 0, 0) {}

namespace {

// The rest of `line` from `board`, if the line passes through it.
SearchLine Rest(const BitBoard& start, const SearchLine& line, const BitBoard& board) {
  BitBoard at = start;
  int32_t points = 0;
  for (size_t i = 0; i <= line.presses.size(); i++) {
    if (at == board)
      return {std::vector<uint16_t>(line.presses.begin() + long(i), line.presses.end()),
              line.score - points};
    if (i == line.presses.size()) break;
    const int32_t gained = PlayLine(at, line.presses, i, 1);
    if (gained < 0) break;
    points += gained;
  }
  return {};
}

}  // namespace

Hint HintSearch::Find(const SearchBoard& start, const HintBudget& budget,
                      const std::atomic<bool>* cancel) {
  Hint hint;
  const BitBoard board(start);
  SearchLine line = fLine.score >= 0 ? Rest(fLineStart, fLine, board) : SearchLine{};
  SearchLimits limits;
  limits.deadline = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(budget.seconds));
  limits.playouts = budget.playouts;
  limits.cancel = cancel;
  // Seeded from the board too: the same seed, board and kept line give the same answer, and the
  // playouts differ from one move of a game to the next. The first search's seed is the one a
  // single thread has; the others' streams are drawn apart from it. Their playouts keep two
  // kinds for late, the spared one last.
  const uint64_t seed = fSeed ^ board.Hash();
  std::vector<std::unique_ptr<NestedSearch>> searches;
  std::vector<NestedSearch*> shared;
  for (int t = 0; t < std::max(1, budget.threads); t++) {
    searches.push_back(
        std::make_unique<NestedSearch>(t == 0 ? seed : SearchRandom::Mix(seed + uint64_t(t))));
    searches.back()->KeepTwoKinds(true);
    shared.push_back(searches.back().get());
  }
  // The order draws from a generator of its own, so the playouts are those they would be.
  SearchRandom order(SearchRandom::Mix(seed));
  shared[0]->OrderTopMoves(
      [&order](const BitBoard& at, int followed, std::vector<SearchMove>& moves) {
        OrderHintMoves(at, followed, order, moves);
      });
  // Level 2 weighs each move by a whole level-1 search from it; even where a tenth of a second
  // ends it part-way through a step, the line it follows and keeps plays better than level 1's
  // repeated passes. As that ends after the first few moves of the first step, which moves
  // come first decides what a hint weighs against the kept line.
  NestedSearch::RunShared(shared, board, 2, limits, line, 1);
  // Near the end of a game a whole pass takes a fraction of the budget: what is left weighs the
  // moves one level deeper, from the line that pass found, where more passes at level 2 would
  // mostly find that line again.
  if (!shared[0]->Stopped()) {
    if (limits.playouts > 0) limits.playouts -= shared[0]->Playouts();
    NestedSearch::RunShared(shared, board, 3, limits, line);
  }
  if ((cancel && cancel->load()) || line.presses.empty()) return hint;
  fLineStart = board;
  fLine = line;
  const int press = line.presses.front();
  hint.size = SelectOn(board, press, hint.cells);
  hint.found = hint.size > 0;
  hint.column = board.CellColumn(press);
  hint.row = board.CellRow(press);
  hint.kind = board.KindAt(press);
  hint.points = board.Points(hint.size, hint.size == board.Pieces());
  hint.lineScore = line.score;
  return hint;
}
