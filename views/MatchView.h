// The board view: owns the game, turns presses into moves and paints the board.
#pragma once

#include "engine/MatchEngine.h"
#include "toolkit/support/BString.h"
#include "toolkit/interface/BView.h"
#include "views/BoardCursor.h"

class MatchView : public BView, public MatchEngine {
public:
  // A cell is kCell x kCell pixels of the view, cell (1, 1) at its origin.
  static constexpr int kCell = 24;

  explicit MatchView(BRect frame);
  ~MatchView() override;

  void AttachedToWindow() override;
  void AllAttached() override;
  void Draw(BRect updateRect) override;
  void MouseDown(BPoint where) override;
  void MouseUp(BPoint where) override;
  // The board by keys: the arrows (and h j k l) move the cursor, Space and Return press the
  // cell under it, Escape drops the group shown.
  void KeyDown(const char* bytes, int32 numBytes) override;

  void RequestRepaint() override;

  // A point of this view to its 1-based cell, which may lie just outside the board.
  void TranslatePoint(BPoint point, int* column, int* row);
  // Selects the group that a press on the cell would select, in place of any group shown,
  // with no press's trace line: nothing was pressed. A cursor shown goes to that cell.
  void ShowHint(int column, int row);
  const BoardCursor& Cursor() const { return fCursor; }

  void UpdateBoard();
  void DrawSquare(BPoint topLeft, int32 kind);
  void DrawHilightBorder();
  void DrawPointsInfo();
  void DrawCursor();
  // The points line's text for the state the board is in now.
  BString PointsText();

  // Where a cell and the points line are painted, in this view's coordinates.
  BRect CellFrame(int column, int row) const;
  BRect PointsFrame() const;

private:
  // What the board shows: each cell's piece and outline, and the points line's text.
  struct Look {
    int32 cells[kColumns + 1][kRows + 1];
    BString points;
  };
  Look CurrentLook();
  // Marks for repainting what looks different in `now` than in `before`.
  void InvalidateChanges(const Look& before, const Look& now);
  // A press on a cell, by the pointer or by a key: the one way a press reaches the game.
  void Press(int column, int row);
  // Repaints the cursor's cell, and the cell it left when `moved`.
  void InvalidateCursor(bool moved, BRect left);

  bool fInPress = false;       // a press is being handled: its repaint waits for its end
  bool fPressChanged = false;  // and the engine asked for one
  BoardCursor fCursor;
};
