// The moves of a board: the distinct selections that presses can make, the groups found by the
// bit board's scan, and a group with loops pressed at every cell once for its shape.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/search/BitBoard.h"
#include "engine/search/BitGroupScan.h"

struct SearchMove {
  uint16_t press;  // the board index to press
  uint8_t kind;
  uint16_t size;
  BoardBits cells;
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

  // Every move of `board`, group by group in board order (bottom-left first, column by
  // column), a group's moves in the order of their cells.
  void Find(const BitBoard& board, std::vector<SearchMove>& moves);
  size_t CachedShapes() const { return fShapes.size() + fOlder.size(); }
  // The memory the cached shapes take, as the cache counts it against its limit.
  size_t CacheBytes() const { return fShapesBytes + fOlderBytes; }

private:
  // A selection within a shape moved to the bottom-left: its lane 1 is the group's first.
  struct Choice {
    uint16_t press;
    uint16_t size;
    BoardBits cells;
  };
  using Shapes = std::unordered_map<std::string, std::vector<Choice>>;
  const std::vector<Choice>& Choices(const BoardBits& shape, int width);
  // The distinct selections of a shape, worked out by pressing each of its cells.
  static std::vector<Choice> PressEveryCell(const BoardBits& shape);
  static size_t EntryBytes(const std::string& key, const std::vector<Choice>& choices);

  BitGroupScan fScan;
  Shapes fShapes;  // the newer generation
  Shapes fOlder;
  size_t fCacheLimit;
  size_t fShapesBytes = 0;
  size_t fOlderBytes = 0;
};
