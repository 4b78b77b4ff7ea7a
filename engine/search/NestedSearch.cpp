// Anytime nested Monte-Carlo search: at each step every move is tried with a search one level
// down, the best line met so far is followed, and it is kept when the time runs out.
#include "engine/search/NestedSearch.h"

#include <algorithm>

int32_t PlayLine(SearchBoard& board, const std::vector<uint16_t>& presses, size_t from,
                 size_t count) {
  int32_t points = 0;
  CellMask cells;
  const size_t end = std::min(presses.size(), count == SIZE_MAX ? presses.size() : from + count);
  for (size_t i = from; i < end; i++) {
    const int size = Select(board, presses[i], cells);
    if (size == 0) return -1;
    points += board.Remove(cells, size);
  }
  return points;
}

bool NestedSearch::Stopped() {
  if (fStopped) return true;
  if (fLimits.Reached(fPlayouts - fLimitBase)) fStopped = true;
  return fStopped;
}

int32_t NestedSearch::Playout(SearchBoard& board, std::vector<uint16_t>& presses) {
  fPlayouts++;
  int spared = 1;
  for (int kind = 2; kind <= 5; kind++)
    if (board.Count(kind) > board.Count(spared)) spared = kind;
  int32_t points = 0;
  CellMask cells;
  CellMask joined;
  int from = 0;  // the columns from here on changed with the last removal
  for (;;) {
    // Every group equally likely: a random joined cell picks a group by its size, and keeping
    // it with a chance of 2 / size evens that out. Cheaper than finding every group each step.
    int n = JoinedCells(board, spared, joined, from);
    if (n == 0) {
      n = JoinedCells(board, 0, joined);
      spared = 0;
    }
    if (n == 0) break;
    int press;
    int size;
    int edges = 0;
    do {
      int k = int(fRandom.Below(uint32_t(n)));
      int lane = 1;
      while (k >= LaneCount(joined.lanes[lane])) k -= LaneCount(joined.lanes[lane++]);
      uint32_t bits = joined.lanes[lane];
      while (k-- > 0) bits &= bits - 1;
      press = lane * SearchBoard::kStride + __builtin_ctz(bits);
      size = FloodGroup(board, press, cells, &edges);
    } while (size > 2 && fRandom.Below(uint32_t(size)) >= 2);
    if (board.Rules() == SearchRules::kGame && edges >= size)
      size = SelectAsEngine(board, press, cells);
    presses.push_back(uint16_t(press));
    points += board.Remove(cells, size);
    from = std::max(cells.FirstColumn() - 1, 0);
  }
  return points;
}

SearchLine NestedSearch::Nested(const SearchBoard& board, int level, const SearchLine* seed) {
  SearchLine best;
  if (seed) best = *seed;
  SearchBoard at = board;
  int32_t points = 0;
  std::vector<uint16_t> played;
  std::vector<SearchMove>& moves = fMoves[level];
  for (;;) {
    fFinder.Find(at, moves);
    if (moves.empty()) {
      if (points > best.score) best = {played, points};
      return best;
    }
    for (const SearchMove& move : moves) {
      SearchBoard next = at;
      const int32_t gained = next.Remove(move.cells, move.size);
      SearchLine below;
      if (level == 1) below.score = Playout(next, below.presses);
      else below = Nested(next, level - 1, nullptr);
      if (points + gained + below.score > best.score) {
        best.presses = played;
        best.presses.push_back(move.press);
        best.presses.insert(best.presses.end(), below.presses.begin(), below.presses.end());
        best.score = points + gained + below.score;
      }
      if (Stopped()) return best;
    }
    // The move lists of the levels below are gone by now; re-select the press to follow.
    const uint16_t press = best.presses[played.size()];
    CellMask cells;
    const int size = Select(at, press, cells);
    points += at.Remove(cells, size);
    played.push_back(press);
  }
}

void NestedSearch::SetLimits(const SearchLimits& limits) {
  fLimits = limits;
  fLimitBase = fPlayouts;
  fStopped = false;
}

SearchLine NestedSearch::Search(const SearchBoard& board, int level) {
  if (level <= 0) {
    SearchBoard at = board;
    SearchLine line;
    line.score = Playout(at, line.presses);
    return line;
  }
  return Nested(board, std::min(level, kMaxLevel), nullptr);
}

void NestedSearch::Run(const SearchBoard& root, int level, const SearchLimits& limits,
                       SearchLine& best) {
  SetLimits(limits);
  if (!root.HasMove()) {
    best = {{}, 0};
    return;
  }
  level = std::clamp(level, 1, kMaxLevel);
  // With no limit at all, one pass: passes would otherwise repeat for ever. So would passes
  // that play no playout, as near the end, where every line ends within the levels.
  int64_t before;
  do {
    before = fPlayouts;
    best = Nested(root, level, best.score >= 0 ? &best : nullptr);
  } while (limits.Limited() && !Stopped() && fPlayouts != before);
}
