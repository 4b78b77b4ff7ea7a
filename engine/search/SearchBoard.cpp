// A compact copy of a board for the search: cheap to copy, to find groups on and to play on.
#include "engine/search/SearchBoard.h"

#include "engine/MatchEngine.h"

// Keeps a board as byte columns packed down and to the left, with piece counts beside them. Cells
// loaded from the engine or through Put may leave gaps until Settle packs and counts them. Remove
// then keeps packing and counts in step as moves are played, which HasMove and Hash rely on.
SearchBoard::SearchBoard(SearchRules rules, int columns, int rows)
    : fRules(rules), fColumns(uint8_t(columns)), fRows(uint8_t(rows)), fUsed(0), fPieces(0) {
  memset(fCell, 0, sizeof(fCell));
  memset(fCount, 0, sizeof(fCount));
}

SearchBoard SearchBoard::FromEngine(const MatchEngine& engine) {
  SearchBoard b(SearchRules::kGame, engine.fBoardX, engine.fBoardY);
  for (int c = 1; c <= engine.fBoardX; c++)
    for (int r = 1; r <= engine.fBoardY; r++)
      b.fCell[b.IndexOfCell(c, r)] = uint8_t(engine.fBoard[c][r]);
  b.Settle();
  return b;
}

void SearchBoard::Settle() {
  uint8_t next[kCells];
  memset(next, 0, sizeof(next));
  memset(fCount, 0, sizeof(fCount));
  fPieces = 0;
  int to = 0;
  for (int c = 0; c < fColumns; c++) {
    int n = 0;
    for (int r = 0; r < fRows; r++) {
      const uint8_t kind = fCell[Index(c, r)];
      if (kind == 0) continue;
      next[Index(to, n++)] = kind;
      // Kinds index fCount directly, so a loaded kind must be below 6.
      fCount[kind]++;
    }
    fPieces = int16_t(fPieces + n);
    if (n > 0) to++;
  }
  fUsed = uint8_t(to);
  memcpy(fCell, next, sizeof(fCell));
}

int32_t SearchBoard::Points(int size, bool cleared) const {
  // Five pieces score 5 * 5 - 5 = 20 here, and 3 * 3 = 9 under the benchmark.
  if (fRules == SearchRules::kGame) return size * size - size;
  return (size - 2) * (size - 2) + (cleared ? 1000 : 0);
}

// `size` must equal the bits set in `cells`: kind counts fall by the mask, the total by `size`.
int32_t SearchBoard::Remove(const CellMask& cells, int size) {
  int to = 0;
  // `to` never passes c, so columns slide left only over ones already read.
  for (int c = 0; c < fUsed; c++) {
    uint8_t* column = fCell + Index(c, 0);
    uint16_t lane = cells.lanes[c + 1];
    if (lane == 0) {
      if (to != c) memcpy(fCell + Index(to, 0), column, kStride);
      to++;
      continue;
    }
    uint8_t kept[kStride] = {};
    int n = 0;
    for (int r = 0; r < fRows && column[r] != 0; r++) {
      if (lane >> r & 1) fCount[column[r]]--;
      else kept[n++] = column[r];
    }
    if (n > 0) memcpy(fCell + Index(to++, 0), kept, kStride);
  }
  // Vacated columns must be zeroed, or stale pieces would match neighbours and upset comparison.
  for (int c = to; c < fUsed; c++) memset(fCell + Index(c, 0), 0, kStride);
  fUsed = uint8_t(to);
  fPieces = int16_t(fPieces - size);
  return Points(size, fPieces == 0);
}

bool SearchBoard::HasMove() const {
  for (int c = 0; c < fUsed; c++) {
    const uint8_t* column = fCell + Index(c, 0);
    // Each pair is met from its lower or left cell, so two directions suffice.
    for (int r = 0; r < fRows && column[r] != 0; r++)
      if (column[r] == column[r + kUp] || column[r] == column[r + kRight]) return true;
  }
  return false;
}

bool SearchBoard::operator==(const SearchBoard& o) const {
  return fRules == o.fRules && fColumns == o.fColumns && fRows == o.fRows &&
         memcmp(fCell, o.fCell, sizeof(fCell)) == 0;
}

// Rules and dimensions stay out, so equal hashes do not prove equal boards.
uint64_t SearchBoard::Hash() const {
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < Index(fUsed, 0); i++) h = (h ^ fCell[i]) * 1099511628211ull;
  return h;
}
