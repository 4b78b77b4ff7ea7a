// What every search shares: replaying a line, and the kind a playout keeps for last.
#include "engine/search/SearchTypes.h"

#include <algorithm>

#include "engine/search/SearchMoves.h"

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

int SparedKind(const SearchBoard& board, int team) { return SparedKindOf(board, team); }
