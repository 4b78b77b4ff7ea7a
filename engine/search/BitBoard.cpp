// The search's board as bit masks, one per kind: groups found by shifts and masks, pieces that
// fall by whole column words.
#include "engine/search/BitBoard.h"

#ifdef ZV_WITH_BMI2
#include <immintrin.h>
#endif

#include <cstdlib>
#include <memory>
#include <new>

#include "engine/search/SearchBoard.h"
#include "engine/search/SearchTypes.h"

namespace {

constexpr int kLast = BoardBits::kWords - 1;

// The cells one column to the right of these: a lane up, with the top lane of the word before.
inline uint64_t RightOf(const uint64_t* w, int j) {
  return w[j] << 16 | (j > 0 ? w[j - 1] >> 48 : 0);
}
inline uint64_t LeftOf(const uint64_t* w, int j) {
  return w[j] >> 16 | (j < kLast ? w[j + 1] << 48 : 0);
}

// The whole runs of `kind` (a word of its lanes) that hold a cell of `seeds`, which lie in it.
// Upwards by one addition: its carry runs through the run above each seed and dies in the
// empty cell over it. Downwards by shifts that double their reach, stopped by row 15.
inline uint64_t FillRuns(uint64_t seeds, uint64_t kind) {
  uint64_t g = (((kind + seeds) ^ kind) & kind) | seeds;
  uint64_t p = kind;
  g |= p & g >> 1;
  p &= p >> 1;
  g |= p & g >> 2;
  p &= p >> 2;
  g |= p & g >> 4;
  p &= p >> 4;
  return g | (p & g >> 8);
}

ZV_WITH_POPCOUNT int CountIn(const uint64_t* words) {
  int n = 0;
  for (int j = 0; j < BoardBits::kWords; j++) n += WordCount(words[j]);
  return n;
}

}  // namespace

int BoardBits::Count() const { return CountIn(words); }

int BoardBits::First() const {
  for (int j = 0; j < kWords; j++)
    if (words[j] != 0) return j * 64 + __builtin_ctzll(words[j]);
  return -1;
}

int BoardBits::LastLane() const {
  for (int j = kWords - 1; j >= 0; j--)
    if (words[j] != 0) return (j * 64 + 63 - __builtin_clzll(words[j])) >> 4;
  return -1;
}

void BoardBits::Spread(BoardBits& out, int lastWord) const {
  // A row step crosses into the next lane only from row 15 or row 0, and row 15 is always
  // empty, so whatever such a step reaches is masked off by the kind's own bits.
  for (int j = 0; j <= lastWord; j++) {
    const uint64_t x = words[j];
    out.words[j] = x | x << 1 | x >> 1 | RightOf(words, j) | LeftOf(words, j);
  }
  for (int j = lastWord + 1; j < kWords; j++) out.words[j] = 0;
}

void BoardBits::DropLane(int lane, int lastWord) {
  const int j = lane >> 2;
  const uint64_t low = (uint64_t(1) << (lane & 3) * 16) - 1;
  const uint64_t w = words[j];
  words[j] = (w & low) | (w >> 16 & ~low) | (j < lastWord ? words[j + 1] << 48 : 0);
  for (int i = j + 1; i <= lastWord; i++)
    words[i] = words[i] >> 16 | (i < lastWord ? words[i + 1] << 48 : 0);
}

BitBoard::BitBoard(SearchRules rules, int columns, int rows)
    : fRules(rules), fColumns(uint8_t(columns)), fRows(uint8_t(rows)), fUsed(0), fPieces(0) {
  for (BoardBits& k : fKind) k.Clear();
  memset(fCount, 0, sizeof(fCount));
}

BitBoard::BitBoard(const SearchBoard& board)
    : BitBoard(board.Rules(), board.Columns(), board.Rows()) {
  for (int c = 0; c < board.UsedColumns(); c++)
    for (int r = 0; r < fRows; r++) {
      const int index = Index(c, r);
      const int kind = board.Kind(index);
      if (kind != 0) fKind[kind - 1].Set(index);
    }
  for (int kind = 1; kind <= kKinds; kind++) fCount[kind] = uint16_t(board.Count(kind));
  fUsed = uint8_t(board.UsedColumns());
  fPieces = int16_t(board.Pieces());
}

int BitBoard::FloodGroup(int index, BoardBits& group, int* edges) const {
  const int kind = KindAt(index);
  if (kind == 0) {
    group.Clear();
    if (edges) *edges = 0;
    return 0;
  }
  return FloodKind(kind, index, group, edges);
}

namespace {

ZV_WITH_POPCOUNT int FloodIn(const uint64_t* mine, int index, BoardBits& group, int* edges,
                             BitBoard::Span* span) {
  uint64_t* g = group.words;
  group.Clear();
  // Only the words the group has reached, and one either side, can grow; each pass sweeps them
  // left to right, so a step made in one word carries into the next within the pass, and
  // every column's runs are filled whole at once.
  int lo = index >> 6;
  int hi = lo;
  // Most groups lie within one word: grown there alone first, the whole board only if the
  // group reaches a neighbouring word.
  const uint64_t here = mine[lo];
  uint64_t x = FillRuns(uint64_t(1) << (index & 63), here);
  // Runs are filled whole, so only a step sideways can reach new cells.
  for (uint64_t n; ((n = (x | x << 16 | x >> 16) & here) & ~x) != 0;) x = FillRuns(n, here);
  g[lo] = x;
  const bool spills =
      (lo > 0 && (x << 48 & mine[lo - 1]) != 0) || (lo < kLast && (x >> 48 & mine[lo + 1]) != 0);
  for (bool grew = spills; grew;) {
    grew = false;
    const int to = hi < kLast ? hi + 1 : kLast;
    for (int j = lo > 0 ? lo - 1 : 0; j <= to; j++) {
      const uint64_t x = g[j];
      const uint64_t n = (x | RightOf(g, j) | LeftOf(g, j)) & mine[j];
      if (n == x) continue;
      g[j] = FillRuns(n, mine[j]);
      grew = true;
      if (j < lo) lo = j;
      if (j > hi) hi = j;
    }
  }
  int size = 0;
  for (int j = lo; j <= hi; j++) size += WordCount(g[j]);
  if (size < 2) {
    g[lo] = 0;
    if (edges) *edges = 0;
    return 0;
  }
  if (edges) {
    int n = 0;
    for (int j = lo; j <= hi; j++)
      n += WordCount(g[j] & g[j] >> 1) + WordCount(g[j] & LeftOf(g, j));
    *edges = n;
  }
  if (span) {
    // A word the fill reached holds some of the group.
    span->first = lo * 64 + __builtin_ctzll(g[lo]);
    span->lastLane = (hi * 64 + 63 - __builtin_clzll(g[hi])) >> 4;
  }
  return size;
}

}  // namespace

int BitBoard::FloodKind(int kind, int index, BoardBits& group, int* edges, Span* span) const {
  return FloodIn(fKind[kind - 1].words, index, group, edges, span);
}

void BitBoard::Joined(int spared, BoardBits& joined) const {
  JoinedIn(spared, joined, 0, BoardBits::kWords - 1);
}

void BitBoard::JoinedIn(int spared, BoardBits& joined, int fromWord, int toWord) const {
  JoinedOutside(1u << spared, joined, fromWord, toWord);
}

void BitBoard::JoinedOutside(unsigned spared, BoardBits& joined, int fromWord, int toWord) const {
  // Words past the board's last column hold nothing, so the word after the last is empty.
  const int last = fColumns >> 2;
  const uint64_t* kinds[kKinds];
  int n = 0;
  for (int k = 0; k < kKinds; k++)
    if (!(spared >> (k + 1) & 1)) kinds[n++] = fKind[k].words;
  const int to = toWord < last ? toWord : last;
  for (int j = fromWord; j <= to; j++) {
    uint64_t any = 0;
    for (int k = 0; k < n; k++) {
      const uint64_t* w = kinds[k];
      const uint64_t x = w[j];
      const uint64_t before = j > 0 ? w[j - 1] : 0;
      const uint64_t after = j < last ? w[j + 1] : 0;
      any |= x & (x << 1 | x >> 1 | x << 16 | before >> 48 | x >> 16 | after << 48);
    }
    joined.words[j] = any;
  }
  for (int j = to + 1; j <= toWord; j++) joined.words[j] = 0;
}

void BitBoard::Joined(BoardBits& joined, const BoardBits& within) const {
  const int last = fColumns >> 2;
  for (int j = 0; j <= last; j++) {
    // Most of the board lies outside `within` after a small removal.
    if (within.words[j] == 0) {
      joined.words[j] = 0;
      continue;
    }
    // Every kind, so that the loop has a fixed count and unrolls.
    uint64_t any = 0;
    for (int k = 0; k < kKinds; k++) {
      const uint64_t* w = fKind[k].words;
      const uint64_t x = w[j];
      const uint64_t before = j > 0 ? w[j - 1] : 0;
      const uint64_t after = j < last ? w[j + 1] : 0;
      any |= x & (x << 1 | x >> 1 | x << 16 | before >> 48 | x >> 16 | after << 48);
    }
    joined.words[j] = any & within.words[j];
  }
  for (int j = last + 1; j < BoardBits::kWords; j++) joined.words[j] = 0;
}

bool BitBoard::HasMove() const {
  uint64_t any = 0;
  for (const BoardBits& k : fKind)
    for (int j = 0; j < BoardBits::kWords; j++)
      any |= k.words[j] & (k.words[j] >> 1 | LeftOf(k.words, j));
  return any != 0;
}

namespace {

// Lets the pieces above the removed cells fall, in every kind's words; with `moved`, marks the
// cells above the lowest removed one of each column, up to its old top (the pieces of a column
// lie on its bottom, one on another: above that, empty stays empty). Returns a bit for each
// lane whose column emptied.
#ifdef ZV_WITH_BMI2
__attribute__((target("default")))
#endif
uint32_t Fall(BoardBits* kinds, const BoardBits& cells, int first, int last, BoardBits* moved) {
  uint32_t emptied = 0;
  for (int l = first >> 4; l <= last; l++) {
    uint32_t gone = cells.Lane(l);
    if (gone == 0) continue;
    const int j = l >> 2;
    const int shift = (l & 3) * 16;
    const uint64_t lane = uint64_t(0xFFFF) << shift;
    if (moved) {
      uint64_t column = 0;
      for (int k = 0; k < BitBoard::kKinds; k++) column |= kinds[k].words[j];
      moved->SetLane(l, uint16_t((~0u << __builtin_ctz(gone)) & (column & lane) >> shift));
    }
    // Each run of removed cells, lowest first: what lies above it in the column falls by the
    // run's length, in every kind's word at once.
    while (gone != 0) {
      const int low = __builtin_ctz(gone);
      const int high = low + __builtin_ctz(~(gone >> low));
      const uint64_t keep = ~(lane & ~(((uint64_t(1) << low) - 1) << shift));
      const uint64_t above = lane & ~(((uint64_t(1) << high) - 1) << shift);
      for (int k = 0; k < BitBoard::kKinds; k++) {
        const uint64_t w = kinds[k].words[j];
        kinds[k].words[j] = (w & keep) | (w & above) >> (high - low);
      }
      gone = (gone >> high) << low;
    }
    // A column empties only when its bottom piece goes.
    if ((cells.Lane(l) & 1) != 0) {
      uint64_t left = 0;
      for (int k = 0; k < BitBoard::kKinds; k++) left |= kinds[k].words[j];
      if ((left & lane) == 0) emptied |= 1u << l;
    }
  }
  return emptied;
}

#ifdef ZV_WITH_BMI2
// The cells at or above the lowest of these in each lane.
inline uint64_t UpFromLowest(uint64_t x) {
  x |= x << 1 & 0xFFFEFFFEFFFEFFFEull;
  x |= x << 2 & 0xFFFCFFFCFFFCFFFCull;
  x |= x << 4 & 0xFFF0FFF0FFF0FFF0ull;
  return x | (x << 8 & 0xFF00FF00FF00FF00ull);
}

// The same a word at a time, without a branch for each run of removed cells, which the one
// above mispredicts: extracting a kind's bits from the pieces that stay packs them in order,
// lane after lane, and depositing them over each lane's bottom cells lets them fall.
__attribute__((target("bmi2,popcnt"))) uint32_t Fall(BoardBits* kinds, const BoardBits& cells,
                                                     int first, int last, BoardBits* moved) {
  uint32_t emptied = 0;
  for (int j = first >> 6; j <= last >> 2; j++) {
    const uint64_t gone = cells.words[j];
    if (gone == 0) continue;
    uint64_t column = 0;
    for (int k = 0; k < BitBoard::kKinds; k++) column |= kinds[k].words[j];
    if (moved) moved->words[j] = UpFromLowest(gone) & column;
    uint64_t stays = 0;
    for (int i = 0; i < 4; i++) {
      const int shift = i * 16;
      const uint64_t lane = column >> shift & 0xFFFF;
      const uint64_t left = lane >> __builtin_popcountll(gone >> shift & 0xFFFF);
      stays |= left << shift;
      emptied |= uint32_t(left == 0 && lane != 0) << (j * 4 + i);
    }
    const uint64_t staying = column & ~gone;
    for (int k = 0; k < BitBoard::kKinds; k++)
      kinds[k].words[j] = _pdep_u64(_pext_u64(kinds[k].words[j], staying), stays);
  }
  return emptied;
}
#endif

}  // namespace

int32_t BitBoard::Remove(const BoardBits& cells, int size, BoardBits* moved) {
  // A selection is of one kind.
  const int first = cells.First();
  const int kind = KindAt(first);
  fCount[kind] = uint16_t(fCount[kind] - size);
  if (moved) moved->Clear();
  const uint32_t emptied = Fall(fKind, cells, first, cells.LastLane(), moved);
  if (emptied != 0) {
    // Empty columns close up to the left: the rightmost first, so the others keep their lanes.
    const int lastWord = fUsed >> 2;
    for (uint32_t e = emptied; e != 0;) {
      const int l = 31 - __builtin_clz(e);
      e &= ~(1u << l);
      for (BoardBits& k : fKind) k.DropLane(l, lastWord);
    }
    // Every column from the first that emptied on has moved, or gone.
    if (moved)
      for (int l = __builtin_ctz(emptied); l <= fUsed; l++) moved->SetLane(l, 0xFFFF);
    fUsed = uint8_t(fUsed - WordCount(emptied));
  }
  fPieces = int16_t(fPieces - size);
  return Points(size, fPieces == 0);
}

bool BitBoard::operator==(const BitBoard& o) const {
  return fRules == o.fRules && fColumns == o.fColumns && fRows == o.fRows &&
         memcmp(fKind, o.fKind, sizeof(fKind)) == 0;
}

uint64_t BitBoard::Hash() const {
  // Every cell by index, kind 0 for an empty one, up to the first empty column.
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < Index(fUsed, 0); i++) h = (h ^ uint64_t(KindAt(i))) * 1099511628211ull;
  return h;
}

namespace {

// The engine's neighbour order: it decides where the search goes first, and so what a loop
// cuts short. A mark past the limit ends the search around a loop, as in the engine.
constexpr int kOrder[4] = {BitBoard::kUp, BitBoard::kRight, BitBoard::kLeft, BitBoard::kDown};
constexpr int kMarkLimit = 15;

// Within a group every same-kind neighbour is the group's own, so its bits are all the search
// needs to know of the board.
struct ShapeSearch {
  const BoardBits& group;
  BoardBits& reached;  // every cell marked, as the marks go
  int8_t marks[BoardBits::kWords * 64];

  // `back` is the step to the cell the search came from: that neighbour is counted, not entered.
  bool Check(int index, int back) {
    bool found = false;
    for (int d : kOrder) {
      const int n = index + d;
      if (!group.Has(n)) continue;
      reached.Set(n);
      if (++marks[n] > kMarkLimit) return true;
      if (d == back) continue;
      Check(n, -d);
      found = true;
    }
    return found;
  }
};

// The walk around a loop depends only on the group's shape and the cell pressed, not on where
// they lie, and the same few shapes come up again and again in a playout: a group of up to four
// columns, moved to the bottom-left, is one word, and its walks are kept, a slot for each shape
// and cell, on each thread. Its mispredicted turns made the walk a playout's slowest step.
struct KnownSelection {
  uint64_t shape;  // 0 in a slot still free: no group is empty
  uint64_t cells;
  uint8_t press;
  uint8_t size;
};
constexpr int kKnownBits = 12;
struct KnownWide {
  BoardBits group;
  BoardBits cells;
  uint16_t press;
  uint16_t size;
};
constexpr int kWideBits = 11;
struct KnownTables {
  KnownSelection known[1 << kKnownBits];
  KnownWide wide[1 << kWideBits];
};

// The tables live on the heap, made by a thread's first walk: as static thread-local storage
// every thread of the program, the window's and the signal watchers' too, would carry their
// third of a megabyte from its start, and the loader would zero it for each. Zeroed memory
// from calloc is a free slot everywhere, its pages touched only as slots fill.
struct FreeTables {
  void operator()(KnownTables* tables) const { free(tables); }
};
thread_local KnownTables* tTables = nullptr;

__attribute__((noinline, cold)) KnownTables& MakeTables() {
  static thread_local std::unique_ptr<KnownTables, FreeTables> owned;
  owned.reset(static_cast<KnownTables*>(calloc(1, sizeof(KnownTables))));
  if (!owned) throw std::bad_alloc();
  tTables = owned.get();
  return *tTables;
}

inline KnownTables& Tables() {
  KnownTables* tables = tTables;
  return __builtin_expect(tables != nullptr, 1) ? *tables : MakeTables();
}

// The four lanes from `lane` on, as one word, and the same written into cells that are clear.
uint64_t FourLanesFrom(const BoardBits& bits, int lane) {
  const int j = lane >> 2;
  const int s = (lane & 3) * 16;
  uint64_t w = bits.words[j] >> s;
  if (s != 0 && j + 1 < BoardBits::kWords) w |= bits.words[j + 1] << (64 - s);
  return w;
}
void SetFourLanesFrom(BoardBits& bits, int lane, uint64_t w) {
  const int j = lane >> 2;
  const int s = (lane & 3) * 16;
  bits.words[j] = w << s;
  if (s != 0 && j + 1 < BoardBits::kWords) bits.words[j + 1] = w >> (64 - s);
}

int WalkFrom(const BoardBits& group, int index, BoardBits& cells) {
  ShapeSearch search{group, cells, {}};
  search.marks[index] = 1;
  cells.Set(index);
  if (!search.Check(index, 0)) {
    cells.Clear();
    return 0;
  }
  return cells.Count();
}

}  // namespace

int SelectAsEngineIn(const BoardBits& group, int index, BoardBits& cells) {
  cells.Clear();
  if (!group.Has(index)) return 0;
  const int firstLane = group.First() >> 4;
  if (group.LastLane() - firstLane >= 4) {
    uint64_t h = uint64_t(index);
    for (uint64_t w : group.words) h = (h ^ w) * 0x100000001B3ull;
    KnownWide& wide = Tables().wide[SearchRandom::Mix(h) >> (64 - kWideBits)];
    if (wide.press == index && memcmp(wide.group.words, group.words, sizeof(group.words)) == 0) {
      cells = wide.cells;
      return wide.size;
    }
    const int size = WalkFrom(group, index, cells);
    wide.group = group;
    wide.cells = cells;
    wide.press = uint16_t(index);
    wide.size = uint16_t(size);
    return size;
  }
  const uint64_t window = FourLanesFrom(group, firstLane);
  const int low = __builtin_ctzll(window | window >> 16 | window >> 32 | window >> 48);
  const uint64_t shape = window >> low;
  const int press = index - firstLane * 16 - low;
  KnownSelection& known =
      Tables().known[SearchRandom::Mix(shape ^ uint64_t(press) << 58) >> (64 - kKnownBits)];
  if (known.shape != shape || known.press != press) {
    const int size = WalkFrom(group, index, cells);
    known = KnownSelection{shape, FourLanesFrom(cells, firstLane) >> low, uint8_t(press),
                           uint8_t(size)};
    return size;
  }
  SetFourLanesFrom(cells, firstLane, known.cells << low);
  return known.size;
}

int SelectOn(const BitBoard& board, int index, BoardBits& cells) {
  int edges = 0;
  const int size = board.FloodGroup(index, cells, &edges);
  // Without a loop the engine's search walks the whole group once.
  if (board.Rules() == SearchRules::kBenchmark || edges < size) return size;
  const BoardBits group = cells;
  return SelectAsEngineIn(group, index, cells);
}
