// The board's keyboard cursor: the cell a keyed press acts on, hidden until the first key.
#include "views/BoardCursor.h"

#include <algorithm>

BoardCursor::BoardCursor(int columns, int rows) : fColumns(columns), fRows(rows) {}

bool BoardCursor::Step(int columns, int rows) {
  if (!fShown) {
    fShown = true;
    return true;
  }
  return MoveTo(std::clamp(fColumn + columns, 1, fColumns), std::clamp(fRow + rows, 1, fRows));
}

bool BoardCursor::Hide() {
  const bool wasShown = fShown;
  fShown = false;
  return wasShown;
}

bool BoardCursor::MoveTo(int column, int row) {
  if (!fShown || column < 1 || column > fColumns || row < 1 || row > fRows) return false;
  if (column == fColumn && row == fRow) return false;
  fColumn = column;
  fRow = row;
  return true;
}
