// What every search shares: replaying a line, and the kind a playout keeps for last.
#include "engine/search/SearchTypes.h"

#include <algorithm>

int32_t PlayLine(BitBoard& board, const std::vector<uint16_t>& presses, size_t from,
                 size_t count) {
  int32_t points = 0;
  BoardBits cells;
  const size_t end = std::min(presses.size(), count == SIZE_MAX ? presses.size() : from + count);
  for (size_t i = from; i < end; i++) {
    const int size = SelectOn(board, presses[i], cells);
    if (size == 0) return -1;
    points += board.Remove(cells, size);
  }
  return points;
}

int SparedKind(const BitBoard& board, int team) {
  int kinds[5] = {1, 2, 3, 4, 5};
  // Most pieces first, ties to the lower kind; sorted by insertion, which keeps ties in order
  // and, unlike a library stable sort, asks for no buffer once a playout.
  for (int i = 1; i < 5; i++)
    for (int j = i; j > 0 && board.Count(kinds[j]) > board.Count(kinds[j - 1]); j--) {
      const int k = kinds[j];
      kinds[j] = kinds[j - 1];
      kinds[j - 1] = k;
    }
  int close = 1;
  while (close < 5 && board.Count(kinds[close]) * 10 >= board.Count(kinds[0]) * 9) close++;
  return kinds[team % close];
}

int LaterKind(const BitBoard& board, int spared) {
  int later = 0;
  for (int k = 1; k <= BitBoard::kKinds; k++)
    if (k != spared && board.Count(k) > (later ? board.Count(later) : 0)) later = k;
  return later;
}
