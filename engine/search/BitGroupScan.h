// The groups of a bit board, found by masks, and found again after a removal only where it
// moved pieces: what a playout needs to pick one.
#pragma once

#include "engine/search/BitBoard.h"

// On a cache line of its own: where the scan lies decides how its groups straddle the lines,
// and an object that merely moved by a few bytes once made the adaptation's playouts a fifth
// slower.
struct alignas(64) BitGroupScan {
  struct Group {
    BoardBits cells;
    uint16_t first;  // a cell of the group: the lowest of its leftmost column
    uint8_t kind;
    uint8_t lastLane;  // the lane of its rightmost column
    uint16_t size;
    uint16_t edges;  // the joins inside it, under the game's rules only (0 under the benchmark's)
    // Free for the caller, and kept with a group that a removal leaves as it was; 0 in a group
    // found afresh.
    uint32_t code;
    double weight;
  };
  static constexpr int kMaxGroups = BitBoard::kMaxColumns * BitBoard::kMaxRows / 2;
  int count = 0;
  Group groups[kMaxGroups];

  // Finds every group of `board`, bottom-left first, column by column.
  void Scan(const BitBoard& board);
  // Takes the groups of another scan, as many as it holds.
  void CopyFrom(const BitGroupScan& other) {
    count = other.count;
    memcpy(groups, other.groups, sizeof(Group) * size_t(count));
  }
  // After a removal from the board of the last call, with `moved` the cells it reports: a group
  // with no cell beside a moved one is as it was, and kept in its place; the rest is found
  // again. The order is then no longer the board's.
  void Update(const BitBoard& board, const BoardBits& moved);

private:
  // Finds the groups of the cells of `todo`, putting them first in the places `holes` frees.
  void FindFrom(const BitBoard& board, BoardBits& todo, const int* holes, int dead);
};
