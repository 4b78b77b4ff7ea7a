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

// The steps below are inlined into PlayOut, so that they share its build with the
// population-count instruction.
#define ZV_PLAYOUT_STEP inline __attribute__((always_inline))

// The cells with a same-kind neighbour, the spared kind left out, and each word's count. A
// removal changes which cells are joined only in its own columns and the two beside them, or,
// once a column empties, from the one left of it on: the other words, and their counts, carry
// over from step to step.
struct JoinedWords {
  static constexpr int kLastWord = BoardBits::kWords - 1;
  BoardBits cells;
  int counts[BoardBits::kWords];
  int from = 0;  // the words to find again
  int to = kLastWord;
};

// Finds the words to find again; returns how many cells are joined in all.
ZV_PLAYOUT_STEP int FindJoined(const BitBoard& board, unsigned spared, JoinedWords& joined) {
  board.JoinedOutside(spared, joined.cells, joined.from, joined.to);
  for (int j = joined.from; j <= joined.to; j++)
    joined.counts[j] = WordCount(joined.cells.words[j]);
  int n = 0;
  for (int c : joined.counts) n += c;
  return n;
}

// The groups a step has filled: a large group is drawn again and again before it is kept, and
// a draw that lands in one again needs no new fill.
struct StepGroups {
  struct Found {
    BoardBits cells;
    int size;
    int edges;
  };
  static constexpr int kFound = 8;
  Found found[kFound];
  int count = 0;

  ZV_PLAYOUT_STEP const Found& At(const BitBoard& board, int press) {
    for (int g = 0; g < count; g++)
      if (found[g].cells.Has(press)) return found[g];
    Found& f = found[count < kFound ? count++ : kFound - 1];
    f.size = board.FloodGroup(press, f.cells, &f.edges);
    return f;
  }
};

// Draws a step's selection into `cells` and `press`, every group equally likely: a random
// joined cell picks a group by its size, and keeping it with a chance of 2 / size evens that
// out. Returns its size.
ZV_PLAYOUT_STEP int DrawSelection(const BitBoard& board, const JoinedWords& joined, int n,
                                  SearchRandom& random, int& press, BoardBits& cells) {
  StepGroups step;
  const StepGroups::Found* group;
  do {
    press = NthCell(joined.cells, joined.counts, int(random.Below(uint32_t(n))));
    group = &step.At(board, press);
  } while (group->size > 2 && random.Below(uint32_t(group->size)) >= 2);
  if (board.Rules() == SearchRules::kGame && group->edges >= group->size)
    return SelectAsEngineIn(group->cells, press, cells);
  cells = group->cells;
  return group->size;
}

// Removes the selection; returns its points, and tells `joined` the words it changed.
ZV_PLAYOUT_STEP int32_t RemoveSelection(BitBoard& board, const BoardBits& cells, int size,
                                        JoinedWords& joined) {
  const int used = board.UsedColumns();
  joined.from = ((cells.First() >> 4) - 1) >> 2;
  joined.to = (cells.LastLane() + 1) >> 2;
  const int32_t points = board.Remove(cells, size);
  if (board.UsedColumns() != used) joined.to = JoinedWords::kLastWord;
  return points;
}

ZV_WITH_POPCOUNT int32_t PlayOut(BitBoard& board, int spared, int later, SearchRandom& random,
                                 std::vector<uint16_t>& presses) {
  int32_t points = 0;
  JoinedWords joined;
  BoardBits cells;
  for (;;) {
    const int n = FindJoined(board, 1u << spared | 1u << later, joined);
    if (n == 0 && (spared | later) != 0) {
      // Only the kept kinds' groups are left: the later one's go first, then the spared kind's.
      (later != 0 ? later : spared) = 0;
      joined.from = 0;
      joined.to = JoinedWords::kLastWord;
      continue;
    }
    if (n == 0) break;
    int press;
    const int size = DrawSelection(board, joined, n, random, press, cells);
    presses.push_back(uint16_t(press));
    points += RemoveSelection(board, cells, size, joined);
  }
  return points;
}

#undef ZV_PLAYOUT_STEP

}  // namespace

int32_t RandomPlayout(BitBoard& board, int spared, SearchRandom& random,
                      std::vector<uint16_t>& presses, int later) {
  return PlayOut(board, spared, later, random, presses);
}
