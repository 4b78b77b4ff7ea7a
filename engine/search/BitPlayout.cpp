// A random game on a bit board to its end: the nested search's playout.
#include "engine/search/BitPlayout.h"

#ifdef ZV_WITH_BMI2
#include <immintrin.h>
#endif

namespace {

// The word that holds the k-th set bit, counting from the lowest, with each word's count at
// hand; `k` becomes the bit's place among the word's. Every word is counted, not stopped at,
// since where the bit lies is a coin toss to the branch predictor.
inline int WordOfNth(const int* counts, int& k) {
  int j = 0;
  int before = 0;
  int sum = 0;
  for (int i = 0; i < BoardBits::kWords - 1; i++) {
    sum += counts[i];
    const bool past = k >= sum;
    j += past;
    before = past ? sum : before;
  }
  k -= before;
  return j;
}

// The cell of the k-th set bit.
#ifdef ZV_WITH_BMI2
__attribute__((target("default")))
#endif
int NthCell(const BoardBits& bits, const int* counts, int k) {
  const int j = WordOfNth(counts, k);
  uint64_t w = bits.words[j];
  while (k-- > 0) w &= w - 1;
  return j * 64 + __builtin_ctzll(w);
}

#ifdef ZV_WITH_BMI2
// The bit deposited on the word's k-th set bit is that bit, without a loop over the ones below.
__attribute__((target("bmi2"))) int NthCell(const BoardBits& bits, const int* counts, int k) {
  const int j = WordOfNth(counts, k);
  return j * 64 + __builtin_ctzll(_pdep_u64(uint64_t(1) << k, bits.words[j]));
}
#endif

ZV_WITH_POPCOUNT int32_t PlayOut(BitBoard& board, int spared, SearchRandom& random,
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
  // A removal changes which cells are joined only in its own columns and the two beside them,
  // or, once a column empties, from the one left of it on: the other words, and their counts,
  // carry over from step to step.
  constexpr int kLastWord = BoardBits::kWords - 1;
  int counts[BoardBits::kWords];
  int from = 0;
  int to = kLastWord;
  for (;;) {
    board.JoinedIn(spared, joined, from, to);
    for (int j = from; j <= to; j++) counts[j] = WordCount(joined.words[j]);
    int n = 0;
    for (int c : counts) n += c;
    if (n == 0 && spared != 0) {
      spared = 0;
      from = 0;
      to = kLastWord;
      continue;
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
      press = NthCell(joined, counts, int(random.Below(uint32_t(n))));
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
    const int used = board.UsedColumns();
    from = ((cells.First() >> 4) - 1) >> 2;
    to = (cells.LastLane() + 1) >> 2;
    points += board.Remove(cells, size);
    if (board.UsedColumns() != used) to = kLastWord;
  }
  return points;
}

}  // namespace

int32_t RandomPlayout(BitBoard& board, int spared, SearchRandom& random,
                      std::vector<uint16_t>& presses) {
  return PlayOut(board, spared, random, presses);
}
