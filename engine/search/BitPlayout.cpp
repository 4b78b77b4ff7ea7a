// A random game on a bit board to its end: the nested search's playout.
#include "engine/search/BitPlayout.h"

namespace {

// The cell of the k-th set bit, counting from the lowest.
int NthCell(const BoardBits& bits, int k) {
  int j = 0;
  for (int n; k >= (n = WordCount(bits.words[j])); j++) k -= n;
  uint64_t w = bits.words[j];
  while (k-- > 0) w &= w - 1;
  return j * 64 + __builtin_ctzll(w);
}

}  // namespace

int32_t RandomPlayout(BitBoard& board, int spared, SearchRandom& random,
                      std::vector<uint16_t>& presses) {
  int32_t points = 0;
  BoardBits joined;
  BoardBits cells;
  struct Found {
    BoardBits cells;
    int size;
    int edges;
  };
  constexpr int kFound = 8;
  Found step[kFound];
  for (;;) {
    board.Joined(spared, joined);
    int n = joined.Count();
    if (n == 0 && spared != 0) {
      spared = 0;
      board.Joined(0, joined);
      n = joined.Count();
    }
    if (n == 0) break;
    // Every group equally likely: a random joined cell picks a group by its size, and keeping
    // it with a chance of 2 / size evens that out.
    // A large group is drawn again and again before it is kept: each group found is kept for
    // the step, and a draw that lands in it again needs no new fill.
    int press;
    int size;
    int edges = 0;
    int found = 0;
    do {
      press = NthCell(joined, int(random.Below(uint32_t(n))));
      int g = 0;
      while (g < found && !step[g].cells.Has(press)) g++;
      if (g == found) {
        Found& f = step[g < kFound ? found++ : kFound - 1];
        f.size = board.FloodGroup(press, f.cells, &f.edges);
        g = int(&f - step);
      }
      cells = step[g].cells;
      size = step[g].size;
      edges = step[g].edges;
    } while (size > 2 && random.Below(uint32_t(size)) >= 2);
    if (board.Rules() == SearchRules::kGame && edges >= size) {
      const BoardBits group = cells;
      size = SelectAsEngineIn(group, press, cells);
    }
    presses.push_back(uint16_t(press));
    points += board.Remove(cells, size);
  }
  return points;
}
