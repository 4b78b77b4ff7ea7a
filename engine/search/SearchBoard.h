// The way into the search: a board as a byte a cell, loaded from the engine's planes or a board
// file. The search itself plays on the BitBoard made from it.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/search/BitBoard.h"

class MatchEngine;

class SearchBoard {
public:
  static constexpr int kMaxColumns = BitBoard::kMaxColumns;
  static constexpr int kMaxRows = BitBoard::kMaxRows;
  static constexpr int kStride = BitBoard::kStride;
  static constexpr int kCells = (kMaxColumns + 2) * kStride;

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

  static int Index(int column, int rowFromBottom) { return BitBoard::Index(column, rowFromBottom); }
  int Kind(int index) const { return fCell[index]; }
  // Sets a cell while loading a board; Settle afterwards restores the board's invariants.
  void Put(int column, int rowFromBottom, int kind) {
    fCell[Index(column, rowFromBottom)] = uint8_t(kind);
  }
  void Settle();

  // The game's cell coordinates: 1-based, rows counted from the top.
  int IndexOfCell(int column, int row) const { return Index(column - 1, fRows - row); }
  int CellColumn(int index) const { return index / kStride; }
  int CellRow(int index) const { return fRows - index % kStride; }

private:
  uint8_t fCell[kCells];
  uint16_t fCount[6];  // a 25 x 15 board holds more of a kind than a byte counts
  SearchRules fRules;
  uint8_t fColumns;
  uint8_t fRows;
  uint8_t fUsed;
  int16_t fPieces;
};
