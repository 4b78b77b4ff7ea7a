// The order in which the hint's search tries the moves at the top of its search.
#include "engine/search/HintOrder.h"

#include <algorithm>

void OrderHintMoves(const BitBoard& at, int followed, SearchRandom& random,
                    std::vector<SearchMove>& moves) {
  auto first = moves.begin();
  BoardBits cells;
  if (followed >= 0 && SelectOn(at, followed, cells) > 0) {
    const auto kept = std::find_if(moves.begin(), moves.end(),
                                   [&cells](const SearchMove& m) { return m.cells == cells; });
    if (kept != moves.end()) {
      std::rotate(moves.begin(), kept, kept + 1);
      ++first;
    }
  }
  // In board order every hint of a game would try the bottom-left groups and little else.
  for (auto i = first; i != moves.end(); ++i)
    std::iter_swap(i, i + long(random.Below(uint32_t(moves.end() - i))));
  const int spared = SparedKind(at);
  std::stable_partition(first, moves.end(),
                        [spared](const SearchMove& m) { return m.kind != spared; });
}
