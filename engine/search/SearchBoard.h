// A compact copy of a board for the search: cheap to copy, to find groups on and to play on.
#pragma once

#include <cstdint>
#include <cstring>

class MatchEngine;

// The game's own rules, or the research benchmark's: 15 x 15 boards, (n - 2)^2 a move, 1000 more
// for clearing the board, and a group is simply every same-kind cell joined by edges.
enum class SearchRules { kGame, kBenchmark };

// The cells of a selection, one 16-bit lane per column in the board's own layout: bit r of lane
// (c + 1) is the cell of column c, r rows above the bottom.
struct CellMask {
  static constexpr int kLanes = 27;
  uint16_t lanes[kLanes];

  void Clear() { memset(lanes, 0, sizeof(lanes)); }
  // The board column of the leftmost cell: after a removal, the first column it changed.
  int FirstColumn() const {
    int lane = 1;
    while (lane + 1 < kLanes && lanes[lane] == 0) lane++;
    return lane - 1;
  }
  bool operator==(const CellMask& o) const { return memcmp(lanes, o.lanes, sizeof(lanes)) == 0; }
};

// Bits set in a lane; written out, since the portable build has no population-count instruction
// and the library call costs more than this.
inline int LaneCount(uint32_t x) {
  x = x - ((x >> 1) & 0x5555u);
  x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
  x = (x + (x >> 4)) & 0x0F0Fu;
  return int((x + (x >> 8)) & 0x1Fu);
}

class SearchBoard {
public:
  static constexpr int kMaxColumns = 25;
  static constexpr int kMaxRows = 15;
  // Column c's cells start at (c + 1) * kStride, bottom row first. Row 15 of every column and
  // the columns either side of the board stay empty, so a neighbour step never needs a bounds
  // test: an empty cell matches no kind.
  static constexpr int kStride = 16;
  static constexpr int kCells = (kMaxColumns + 2) * kStride;
  static constexpr int kUp = 1;
  static constexpr int kDown = -1;
  static constexpr int kRight = kStride;
  static constexpr int kLeft = -kStride;

  SearchBoard(SearchRules rules, int columns, int rows);
  // The engine's live board under the game's rules.
  static SearchBoard FromEngine(const MatchEngine& engine);

  SearchRules Rules() const { return fRules; }
  int Columns() const { return fColumns; }
  int Rows() const { return fRows; }
  // Columns that still hold a piece; they are always the leftmost ones.
  int UsedColumns() const { return fUsed; }
  int Pieces() const { return fPieces; }
  int Count(int kind) const { return fCount[kind]; }

  static int Index(int column, int rowFromBottom) { return (column + 1) * kStride + rowFromBottom; }
  int Kind(int index) const { return fCell[index]; }
  const uint8_t* Column(int column) const { return fCell + Index(column, 0); }
  // Sets a cell while loading a board; Settle afterwards restores the board's invariants.
  void Put(int column, int rowFromBottom, int kind) {
    fCell[Index(column, rowFromBottom)] = uint8_t(kind);
  }
  void Settle();

  // The game's cell coordinates: 1-based, rows counted from the top.
  int IndexOfCell(int column, int row) const { return Index(column - 1, fRows - row); }
  int CellColumn(int index) const { return index / kStride; }
  int CellRow(int index) const { return fRows - index % kStride; }

  // Removes the cells of a selection of `size` pieces and returns its points under the rules.
  int32_t Remove(const CellMask& cells, int size);
  int32_t Points(int size, bool cleared) const;
  // True while two edge neighbours share a kind, which is exactly while a press can remove.
  bool HasMove() const;

  bool operator==(const SearchBoard& o) const;
  uint64_t Hash() const;

private:
  uint8_t fCell[kCells];
  uint16_t fCount[6];  // a 25 x 15 board holds more of a kind than a byte counts
  SearchRules fRules;
  uint8_t fColumns;
  uint8_t fRows;
  uint8_t fUsed;
  int16_t fPieces;
};
