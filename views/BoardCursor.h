// The board's keyboard cursor: the cell a keyed press acts on, hidden until the first key.
#pragma once

// Cells count from 1, as the board's do. The cursor starts hidden on column 1, row 1.
class BoardCursor {
public:
  BoardCursor(int columns, int rows);

  bool IsShown() const { return fShown; }
  int Column() const { return fColumn; }
  int Row() const { return fRow; }

  // A hidden cursor is shown where it is and does not move; a shown one moves by the step,
  // stopping at the board's edges. True when what is drawn changed.
  bool Step(int columns, int rows);
  // True when it was shown: the pointer has taken over. The next key shows it where it was.
  bool Hide();
  // Puts a shown cursor on a cell of the board; a hidden one stays where it was. True when it
  // moved.
  bool MoveTo(int column, int row);

private:
  int fColumns;
  int fRows;
  int fColumn = 1;
  int fRow = 1;
  bool fShown = false;
};
