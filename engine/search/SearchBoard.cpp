// The way into the search: a board as a byte a cell.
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
