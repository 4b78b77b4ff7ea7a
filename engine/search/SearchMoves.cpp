// Groups and moves on a search board: the engine's exact selection, and the distinct selections
// that presses can make, cached by the shape of their group.
#include "engine/search/SearchMoves.h"

#include <utility>

#include "engine/search/BitBoard.h"

namespace {

// The four edge steps, in the engine's order.
constexpr int kOrder[4] = {SearchBoard::kUp, SearchBoard::kRight, SearchBoard::kLeft,
                           SearchBoard::kDown};

}  // namespace

int SelectAsEngine(const SearchBoard& board, int index, CellMask& cells) {
  // The engine's search never leaves the group, so the group's cells are all it needs.
  CellMask whole;
  FloodGroup(board, index, whole);
  BoardBits group;
  BoardBits selected;
  group.FromCells(whole);
  const int size = SelectAsEngineIn(group, index, selected);
  selected.ToCells(cells);
  return size;
}

int FloodGroup(const SearchBoard& board, int index, CellMask& cells, int* edges) {
  cells.Clear();
  const int kind = board.Kind(index);
  if (edges) *edges = 0;
  if (kind == 0) return 0;
  uint16_t todo[SearchBoard::kMaxColumns * SearchBoard::kMaxRows];
  int n = 0;
  int size = 0;
  int joins = 0;
  todo[n++] = uint16_t(index);
  cells.lanes[index / SearchBoard::kStride] = uint16_t(1u << index % SearchBoard::kStride);
  while (n > 0) {
    const int at = todo[--n];
    size++;
    for (int d : kOrder) {
      const int next = at + d;
      if (board.Kind(next) != kind) continue;
      if (d == SearchBoard::kUp || d == SearchBoard::kRight) joins++;
      uint16_t& lane = cells.lanes[next / SearchBoard::kStride];
      const uint16_t bit = uint16_t(1u << next % SearchBoard::kStride);
      if (lane & bit) continue;
      lane = uint16_t(lane | bit);
      todo[n++] = uint16_t(next);
    }
  }
  if (edges) *edges = joins;
  if (size < 2) {
    cells.Clear();
    return 0;
  }
  return size;
}

int Select(const SearchBoard& board, int index, CellMask& cells) {
  int edges = 0;
  const int size = FloodGroup(board, index, cells, &edges);
  // Without a loop the engine's search walks the whole group once.
  if (board.Rules() == SearchRules::kBenchmark || edges < size) return size;
  return SelectAsEngine(board, index, cells);
}

namespace {

// The high bit of every byte of `x` that is zero.
inline uint64_t ZeroBytes(uint64_t x) {
  const uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
  return ~(((x & low7) + low7) | x | low7);
}

// The eight high bits of ZeroBytes gathered into one byte, byte 0's first.
inline uint32_t Gather(uint64_t highBits) {
  return uint32_t(((highBits >> 7) * 0x0102040810204080ull) >> 56);
}

// A column's sixteen rows as two words, row 0 in the low byte (the machine is little-endian).
struct ColumnWords {
  uint64_t lo, hi;
  explicit ColumnWords(const uint8_t* cells) {
    memcpy(&lo, cells, 8);
    memcpy(&hi, cells + 8, 8);
  }
};

// Walks the columns from `from` on, giving each one's cells that have a same-kind neighbour,
// leaving out the kind `spared` (0 leaves out nothing).
class JoinedColumns {
public:
  JoinedColumns(const SearchBoard& board, int from, int spared)
      : fBoard(board),
        fColumn(from),
        fSpared(uint64_t(spared) * 0x0101010101010101ull),
        fWords(board.Column(from)) {
    if (from > 0) {
      const ColumnWords left(board.Column(from - 1));
      fLeftLo = ZeroBytes(fWords.lo ^ left.lo);
      fLeftHi = ZeroBytes(fWords.hi ^ left.hi);
    }
  }

  // The joined cells of the next column as a lane, and on to the one after it.
  uint16_t Next() {
    const ColumnWords right(fBoard.Column(fColumn + 1));
    const ColumnWords& column = fWords;
    // High bit of a row's byte where it equals the row above, the one below, the one right.
    const uint64_t upLo = ZeroBytes(column.lo ^ (column.lo >> 8 | column.hi << 56));
    const uint64_t upHi = ZeroBytes(column.hi ^ column.hi >> 8);
    const uint64_t downLo = upLo << 8;
    const uint64_t downHi = upHi << 8 | upLo >> 56;
    const uint64_t rightLo = ZeroBytes(column.lo ^ right.lo);
    const uint64_t rightHi = ZeroBytes(column.hi ^ right.hi);
    const uint64_t keepLo = ~(ZeroBytes(column.lo) | ZeroBytes(column.lo ^ fSpared));
    const uint64_t keepHi = ~(ZeroBytes(column.hi) | ZeroBytes(column.hi ^ fSpared));
    const uint32_t joined = Gather((upLo | downLo | rightLo | fLeftLo) & keepLo) |
                            Gather((upHi | downHi | rightHi | fLeftHi) & keepHi) << 8;
    fLeftLo = rightLo;
    fLeftHi = rightHi;
    fWords = right;
    fColumn++;
    return uint16_t(joined);
  }

private:
  const SearchBoard& fBoard;
  int fColumn;
  // With nothing spared, the spared test is the empty test again.
  uint64_t fSpared;
  ColumnWords fWords;
  uint64_t fLeftLo = 0;
  uint64_t fLeftHi = 0;
};

}  // namespace

int JoinedCells(const SearchBoard& board, int spared, CellMask& cells, ChangedColumns changed) {
  const int fromColumn = changed.From();
  if (fromColumn == 0) cells.Clear();
  else
    memset(cells.lanes + fromColumn + 1, 0,
           sizeof(uint16_t) * size_t(CellMask::kLanes - fromColumn - 1));
  int count = 0;
  for (int c = 0; c < fromColumn; c++) count += LaneCount(cells.lanes[c + 1]);
  JoinedColumns columns(board, fromColumn, spared);
  for (int c = fromColumn; c < board.UsedColumns(); c++) {
    cells.lanes[c + 1] = columns.Next();
    count += LaneCount(cells.lanes[c + 1]);
  }
  return count;
}

void GroupScan::Scan(const SearchBoard& board, ChangedColumns changed) {
  // Groups wholly left of the changed columns are kept; none of their cells is searched again.
  const int start = changed.From();
  int kept = 0;
  for (int g = 0; g < (start > 0 ? count : 0); g++) {
    if (groups[g].lastLane > start) continue;
    if (kept != g) groups[kept] = groups[g];
    kept++;
  }
  count = kept;
  CellMask seen;
  seen.Clear();
  JoinedColumns columns(board, start, 0);
  for (int c = start; c < board.UsedColumns(); c++) {
    // Only cells with a same-kind neighbour start a group.
    for (uint32_t todo = columns.Next() & ~seen.lanes[c + 1]; todo != 0;
         todo &= ~uint32_t(seen.lanes[c + 1])) {
      const int index = SearchBoard::Index(c, __builtin_ctz(todo));
      Group& g = groups[count++];
      int edges = 0;
      const int size = FloodGroup(board, index, g.cells, &edges);
      int l = c + 1;
      for (; l < CellMask::kLanes && g.cells.lanes[l] != 0; l++)
        seen.lanes[l] = uint16_t(seen.lanes[l] | g.cells.lanes[l]);
      g.lastLane = uint8_t(l - 1);
      // Only a group met in the first column searched can reach further left.
      int firstLane = c + 1;
      while (c == start && g.cells.lanes[firstLane - 1] != 0) firstLane--;
      g.first = firstLane == c + 1 ? uint16_t(index)
                                   : uint16_t(firstLane * SearchBoard::kStride +
                                              __builtin_ctz(g.cells.lanes[firstLane]));
      g.kind = uint8_t(board.Kind(index));
      g.size = uint16_t(size);
      g.edges = uint16_t(edges);
    }
  }
}

size_t MoveFinder::EntryBytes(const std::string& key, const std::vector<Choice>& choices) {
  // The map's node with its key and list, its bucket, and what the key and the list hold.
  return sizeof(Shapes::value_type) + 4 * sizeof(void*) + key.size() +
         choices.capacity() * sizeof(Choice);
}

std::vector<MoveFinder::Choice> MoveFinder::PressEveryCell(const CellMask& group, int firstLane,
                                                           int lastLane, int lowRow) {
  // The shape alone decides the selections, wherever it lies and whatever surrounds it.
  const int width = lastLane - firstLane + 1;
  SearchBoard shape(SearchRules::kGame, width, SearchBoard::kMaxRows);
  for (int c = 0; c < width; c++)
    for (int r = 0; r < SearchBoard::kMaxRows; r++)
      if (group.lanes[firstLane + c] >> (lowRow + r) & 1) shape.Put(c, r, 1);
  std::vector<Choice> choices;
  for (int c = 0; c < width; c++) {
    for (int r = 0; r < SearchBoard::kMaxRows; r++) {
      const int index = SearchBoard::Index(c, r);
      if (shape.Kind(index) == 0) continue;
      Choice choice{uint16_t(index), 0, {}};
      choice.size = uint16_t(SelectAsEngine(shape, index, choice.cells));
      bool seen = false;
      for (const Choice& other : choices) seen = seen || other.cells == choice.cells;
      if (!seen) choices.push_back(choice);
    }
  }
  return choices;
}

const std::vector<MoveFinder::Choice>& MoveFinder::Choices(const CellMask& group, int firstLane,
                                                           int lastLane, int lowRow) {
  std::string key;
  for (int l = firstLane; l <= lastLane; l++) {
    const uint16_t lane = uint16_t(group.lanes[l] >> lowRow);
    key.push_back(char(lane & 0xff));
    key.push_back(char(lane >> 8));
  }
  auto found = fShapes.find(key);
  if (found != fShapes.end()) return found->second;

  std::vector<Choice> choices;
  auto older = fOlder.find(key);
  if (older != fOlder.end()) {
    choices = std::move(older->second);
    fOlderBytes -= EntryBytes(key, choices);
    fOlder.erase(older);
  } else {
    choices = PressEveryCell(group, firstLane, lastLane, lowRow);
  }
  const size_t bytes = EntryBytes(key, choices);
  if (fShapesBytes + bytes > fCacheLimit / 2) {
    // New tables, not clear(): that would keep the old ones' buckets.
    Shapes().swap(fOlder);
    fOlder.swap(fShapes);
    fOlderBytes = fShapesBytes;
    fShapesBytes = 0;
  }
  fShapesBytes += bytes;
  return fShapes.emplace(std::move(key), std::move(choices)).first->second;
}

void MoveFinder::Find(const SearchBoard& board, std::vector<SearchMove>& moves,
                      ChangedColumns changed) {
  moves.clear();
  fScan.Scan(board, changed);
  for (int g = 0; g < fScan.count; g++) {
    const GroupScan::Group& group = fScan.groups[g];
    const SearchMove move{group.first, group.kind, group.size, group.cells};
    if (board.Rules() == SearchRules::kBenchmark || group.edges < group.size) {
      moves.push_back(move);
      continue;
    }
    int firstLane = group.first / SearchBoard::kStride;
    int lastLane = firstLane;
    uint16_t all = 0;
    for (int l = firstLane; l < CellMask::kLanes && move.cells.lanes[l] != 0; l++) {
      lastLane = l;
      all = uint16_t(all | move.cells.lanes[l]);
    }
    const int lowRow = __builtin_ctz(all);
    for (const Choice& choice : Choices(move.cells, firstLane, lastLane, lowRow)) {
      SearchMove m{uint16_t(choice.press + (firstLane - 1) * SearchBoard::kStride + lowRow),
                   group.kind,
                   choice.size,
                   {}};
      for (int l = firstLane; l <= lastLane; l++)
        m.cells.lanes[l] = uint16_t(choice.cells.lanes[l - firstLane + 1] << lowRow);
      moves.push_back(m);
    }
  }
}
