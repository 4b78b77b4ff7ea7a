// The moves of a board: the distinct selections that presses can make, cached by the shape of
// their group.
#include "engine/search/SearchMoves.h"

#include <utility>

size_t MoveFinder::EntryBytes(const std::string& key, const std::vector<Choice>& choices) {
  // The map's node with its key and list, its bucket, and what the key and the list hold.
  return sizeof(Shapes::value_type) + 4 * sizeof(void*) + key.size() +
         choices.capacity() * sizeof(Choice);
}

std::vector<MoveFinder::Choice> MoveFinder::PressEveryCell(const BoardBits& shape) {
  // The shape alone decides the selections, wherever it lies and whatever surrounds it.
  std::vector<Choice> choices;
  for (int j = 0; j < BoardBits::kWords; j++)
    for (uint64_t w = shape.words[j]; w != 0; w &= w - 1) {
      const int index = j * 64 + __builtin_ctzll(w);
      Choice choice{uint16_t(index), 0, {}};
      choice.size = uint16_t(SelectAsEngineIn(shape, index, choice.cells));
      bool seen = false;
      for (const Choice& other : choices) seen = seen || other.cells == choice.cells;
      if (!seen) choices.push_back(choice);
    }
  return choices;
}

const std::vector<MoveFinder::Choice>& MoveFinder::Choices(const BoardBits& shape, int width) {
  std::string key;
  for (int l = 1; l <= width; l++) {
    const uint16_t lane = shape.Lane(l);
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
    choices = PressEveryCell(shape);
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

void MoveFinder::Find(const BitBoard& board, std::vector<SearchMove>& moves) {
  moves.clear();
  fScan.Scan(board);
  for (int g = 0; g < fScan.count; g++) {
    const BitGroupScan::Group& group = fScan.groups[g];
    if (board.Rules() == SearchRules::kBenchmark || group.edges < group.size) {
      moves.push_back(SearchMove{group.first, group.kind, group.size, group.cells});
      continue;
    }
    // The group moved to the bottom-left, its first column in lane 1.
    const int firstLane = group.first / BitBoard::kStride;
    const int width = group.lastLane - firstLane + 1;
    uint16_t all = 0;
    for (int l = firstLane; l <= group.lastLane; l++) all = uint16_t(all | group.cells.Lane(l));
    const int lowRow = __builtin_ctz(all);
    BoardBits shape;
    shape.Clear();
    for (int c = 0; c < width; c++)
      shape.SetLane(c + 1, uint16_t(group.cells.Lane(firstLane + c) >> lowRow));
    for (const Choice& choice : Choices(shape, width)) {
      SearchMove m{uint16_t(choice.press + (firstLane - 1) * BitBoard::kStride + lowRow),
                   group.kind,
                   choice.size,
                   {}};
      m.cells.Clear();
      for (int c = 0; c < width; c++)
        m.cells.SetLane(firstLane + c, uint16_t(choice.cells.Lane(c + 1) << lowRow));
      moves.push_back(m);
    }
  }
}
