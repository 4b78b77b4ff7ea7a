// The board view: owns the game, turns presses into moves and paints the board.
#pragma once

#include "engine/MatchEngine.h"
#include "toolkit/support/BString.h"
#include "toolkit/interface/BView.h"

class MatchView : public BView, public MatchEngine {
public:
  explicit MatchView(BRect frame);
  ~MatchView() override;

  void AttachedToWindow() override;
  void AllAttached() override;
  void Draw(BRect updateRect) override;
  void MouseDown(BPoint where) override;
  void MouseUp(BPoint where) override;

  void RequestRepaint() override;

  // A point of this view to its 1-based cell, which may lie just outside the board.
  void TranslatePoint(BPoint point, int* column, int* row);
  // Selects the group that a press on the cell would select, in place of any group shown,
  // with no press's trace line: nothing was pressed.
  void ShowHint(int column, int row);

  void UpdateBoard();
  void DrawSquare(BPoint topLeft, int32 kind);
  void DrawHilightBorder();
  void DrawPointsInfo();
  // The points line's text for the state the board is in now.
  BString PointsText();
};
