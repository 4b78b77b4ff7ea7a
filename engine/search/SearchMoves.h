// Groups and moves on a search board: the engine's exact selection, and the distinct selections
// that presses can make, cached by the shape of their group.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/search/SearchBoard.h"

// The selection that a press on `index` makes, exactly as the engine's group search marks it:
// under the game's rules a group with a loop can come out cut short, and which cells it keeps
// depends on the cell pressed. Returns the number of cells, 0 when the press selects nothing.
int SelectAsEngine(const SearchBoard& board, int index, CellMask& cells);

// Every same-kind cell joined to `index` by edges; `edges` gets the joins inside the group.
int FloodGroup(const SearchBoard& board, int index, CellMask& cells, int* edges = nullptr);

// The selection under the board's rules: the flood fill when no loop can cut it short.
int Select(const SearchBoard& board, int index, CellMask& cells);

// The columns whose groups a removal may have changed: from the one left of the removal's
// first cell, whose groups may have met new neighbours, to the right end; the columns left of
// that are as they were. Made only from the removed cells or as "all", so no caller can count
// the first column one off.
class ChangedColumns {
public:
  static ChangedColumns All() { return ChangedColumns(0); }
  static ChangedColumns After(const CellMask& removed) {
    return ChangedColumns(std::max(removed.FirstColumn() - 1, 0));
  }
  // The first column to search again.
  int From() const { return fFrom; }

private:
  explicit ChangedColumns(int from) : fFrom(from) {}
  int fFrom;
};

// Every cell that belongs to a group of two or more, leaving out the kind `spared` (0 leaves
// out nothing); returns how many. No fill: each column's neighbours are compared eight at once.
// With `changed`, `cells` holds the last call's answer on the board before a removal, and only
// the changed columns are found again.
int JoinedCells(const SearchBoard& board, int spared, CellMask& cells,
                ChangedColumns changed = ChangedColumns::All());

// The groups of two or more cells, found in one pass; what a playout needs to pick one.
struct GroupScan {
  struct Group {
    uint16_t first;  // a cell of the group: the lowest of its leftmost column
    uint8_t kind;
    uint8_t lastLane;  // the lane of its rightmost column
    uint16_t size;
    uint16_t edges;
    CellMask cells;
  };
  int count = 0;
  Group groups[SearchBoard::kMaxColumns * SearchBoard::kMaxRows / 2];

  // Finds every group of `board`. With `changed`, after a removal from the board of the last
  // call: a group found last time that lies wholly left of the changed columns cannot have
  // changed, so those are kept, first and in their order, and only the rest is found again.
  void Scan(const SearchBoard& board, ChangedColumns changed = ChangedColumns::All());
};

struct SearchMove {
  uint16_t press;  // the board index to press
  uint8_t kind;
  uint16_t size;
  CellMask cells;
};

// Move generation with its cache: a group with loops is pressed once at every cell the first
// time its shape is met, and the distinct selections kept with a cell that makes each.
// One per search thread.
class MoveFinder {
public:
  // What the cache may hold. A long search keeps meeting new shapes, most of them once, so
  // the cache keeps two generations: the shapes met since it last turned, and those of the
  // turn before, which move back to the newer one when met again. When the newer one would
  // pass half of this it becomes the older, and the older is dropped: the memory stays flat,
  // and the shapes met often are never lost.
  static constexpr size_t kCacheBytes = size_t(1) << 20;

  explicit MoveFinder(size_t cacheBytes = kCacheBytes) : fCacheLimit(cacheBytes) {}

  // `changed` as for GroupScan::Scan.
  void Find(const SearchBoard& board, std::vector<SearchMove>& moves,
            ChangedColumns changed = ChangedColumns::All());
  size_t CachedShapes() const { return fShapes.size() + fOlder.size(); }
  // The memory the cached shapes take, as the cache counts it against its limit.
  size_t CacheBytes() const { return fShapesBytes + fOlderBytes; }

private:
  struct Choice {
    uint16_t press;  // relative to the shape's corner
    uint16_t size;
    CellMask cells;
  };
  using Shapes = std::unordered_map<std::string, std::vector<Choice>>;
  const std::vector<Choice>& Choices(const CellMask& group, int firstLane, int lastLane,
                                     int lowRow);
  // The distinct selections of a shape, worked out by pressing each of its cells.
  static std::vector<Choice> PressEveryCell(const CellMask& group, int firstLane, int lastLane,
                                            int lowRow);
  static size_t EntryBytes(const std::string& key, const std::vector<Choice>& choices);

  GroupScan fScan;
  Shapes fShapes;  // the newer generation
  Shapes fOlder;
  size_t fCacheLimit;
  size_t fShapesBytes = 0;
  size_t fOlderBytes = 0;
};
