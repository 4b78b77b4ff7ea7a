// The board view's painting: bevelled pieces, the selected group's outline and the points line.
#include "views/MatchView.h"

#include "toolkit/app/Catalog.h"
#include "views/TraceOutput.h"

namespace {

struct PieceLook {
  char letter;
  rgb_color fill;
};

// Indexed by kind; kind 0 is an empty cell and is never drawn.
constexpr PieceLook kPieces[6] = {
    {' ', {230, 230, 230, 255}}, {'A', {240, 0, 50, 255}},   {'B', {0, 50, 240, 255}},
    {'C', {0, 200, 50, 255}},    {'D', {163, 56, 208, 255}}, {'E', {240, 138, 40, 255}},
};

}  // namespace

// Every update draws everything, whatever rectangle it was asked for; the window keeps only
// what falls in the parts marked for repainting.
void MatchView::Draw(BRect) {
  UpdateBoard();
  DrawHilightBorder();
  DrawPointsInfo();
  DrawCursor();
}

BRect MatchView::CellFrame(int column, int row) const {
  const float left = (column - 1) * kCell;
  const float top = (row - 1) * kCell;
  return BRect(left, top, left + kCell - 1, top + kCell - 1);
}

// The gap above the strip and its text, wherever the font puts it, across the view.
BRect MatchView::PointsFrame() const {
  const float top = fBoardY * kCell + 2;
  return BRect(0, fBoardY * kCell, Bounds().right, top + 16);
}

void MatchView::UpdateBoard() {
  for (int c = 1; c <= fBoardX; c++) {
    for (int r = 1; r <= fBoardY; r++) {
      if (fBoard[c][r] != 0) DrawSquare(BPoint((c - 1) * kCell, (r - 1) * kCell), fBoard[c][r]);
    }
  }
}

void MatchView::DrawSquare(BPoint topLeft, int32 kind) {
  const PieceLook& look = kPieces[kind];
  const float x = topLeft.x;
  const float y = topLeft.y;

  // Light from the top left: each ring's top-right and bottom-left corners go to the dark
  // lines, which are drawn last.
  SetHighColor(255, 255, 255);
  StrokeLine(BPoint(x, y), BPoint(x + 23, y));
  StrokeLine(BPoint(x, y), BPoint(x, y + 23));
  SetHighColor(170, 170, 170);
  StrokeLine(BPoint(x + 23, y), BPoint(x + 23, y + 23));
  StrokeLine(BPoint(x + 23, y + 23), BPoint(x, y + 23));
  SetHighColor(220, 220, 220);
  StrokeLine(BPoint(x + 1, y + 1), BPoint(x + 22, y + 1));
  StrokeLine(BPoint(x + 1, y + 1), BPoint(x + 1, y + 22));
  SetHighColor(190, 190, 190);
  StrokeLine(BPoint(x + 22, y + 1), BPoint(x + 22, y + 22));
  StrokeLine(BPoint(x + 22, y + 22), BPoint(x + 1, y + 22));

  SetHighColor(look.fill);
  FillRect(BRect(x + 2, y + 2, x + 21, y + 21));

  SetHighColor(255, 255, 255);
  MovePenTo(x + 5, y + 13);
  SetLowColor(look.fill);
  DrawChar(look.letter);
}

void MatchView::DrawHilightBorder() {
  if (!fHilighted) return;
  SetPenSize(2.0);
  SetHighColor(30, 30, 30);
  for (int c = 1; c <= fBoardX; c++) {
    for (int r = 1; r <= fBoardY; r++) {
      if (fSelectList[c][r] > 0) {
        TraceOutput::OutlinedCell(c, r, c * kCell);
        const float left = (c - 1) * kCell;
        const float top = (r - 1) * kCell;
        StrokeRect(BRect(left, top, left + kCell - 2, top + kCell - 2));
      }
    }
  }
  SetPenSize(1.0);
}

BString MatchView::PointsText() {
  // Once the selection is gone fSelectCount still holds the last group's size; it reads 0.
  const int32 count = fHilighted ? fSelectCount : 0;
  const int32 points = fHilighted ? GroupScore(count) : 0;
  BString text;
  // TRANSLATORS: the points line under the board reads "Current play: 3  Points: 6 ...
  // Total: 42"; keep the spaces around each part, which set the parts apart.
  text << Catalog::Text("Current play: ") << count << Catalog::Text("  Points: ") << points
       << Catalog::Text("                       Total: ") << fTotalScore;
  return text;
}

void MatchView::DrawPointsInfo() {
  const float top = fBoardY * kCell + 2;
  const float right = fBoardX * kCell;

  SetHighColor(100, 100, 100);
  StrokeRect(BRect(0, top, right, top + 16));

  // Shading from white at the top, each step darker than the last.
  int grey = 255;
  for (int i = 1; i <= 15; i++) {
    SetHighColor(grey, grey, grey);
    StrokeLine(BPoint(1, top + i), BPoint(right - 1, top + i));
    grey -= i;
  }

  SetHighColor(0, 0, 0);
  SetLowColor(235, 235, 235);
  MovePenTo(15, top + 11);
  DrawString(PointsText().String());
}

// Four corner marks, black with a white inner edge: one or the other stands out on every
// piece and on the empty background, and corners are never the group's whole dark ring.
void MatchView::DrawCursor() {
  if (!fCursor.IsShown()) return;
  const BRect cell = CellFrame(fCursor.Column(), fCursor.Row());
  for (const bool right : {false, true}) {
    for (const bool bottom : {false, true}) {
      // A rectangle given in a top-left corner's terms, mirrored into this corner.
      auto mark = [&](float fromX, float fromY, float toX, float toY) {
        const float left = right ? cell.right - toX : cell.left + fromX;
        const float top = bottom ? cell.bottom - toY : cell.top + fromY;
        FillRect(BRect(left, top, left + toX - fromX, top + toY - fromY));
      };
      SetHighColor(0, 0, 0);
      mark(2, 2, 7, 3);
      mark(2, 2, 3, 7);
      SetHighColor(255, 255, 255);
      mark(4, 4, 7, 4);
      mark(4, 4, 4, 7);
    }
  }
}
