// The board view as a view: its construction, background, and presses by mouse and by key.
#include "views/MatchView.h"

#include <cstring>

#include "toolkit/interface/BWindow.h"
#include "views/TraceOutput.h"
#include "views/ViewMessages.h"

// The engine is built after the view part: it seeds the random generator and deals.
MatchView::MatchView(BRect frame)
    : BView(frame, "MatchView", B_FOLLOW_ALL, B_WILL_DRAW | B_NAVIGABLE),
      MatchEngine(),
      fCursor(fBoardX, fBoardY) {}

MatchView::~MatchView() {}

void MatchView::AttachedToWindow() { SetViewColor(230, 230, 230, 255); }

void MatchView::AllAttached() {}

void MatchView::MouseUp(BPoint) {}

// A press repaints only what it changed; a new deal, an undo or a replay repaint the whole view.
void MatchView::RequestRepaint() {
  if (fInPress) fPressChanged = true;
  else Invalidate();
}

void MatchView::TranslatePoint(BPoint point, int* column, int* row) {
  *column = int(point.x) / kCell + 1;
  *row = int(point.y) / kCell + 1;
  TraceOutput::Press(*column, *row);
}

// Any button acts the same, on the way down.
void MatchView::MouseDown(BPoint where) {
  int column;
  int row;
  TranslatePoint(where, &column, &row);
  // The pointer has taken over from the keys.
  if (fCursor.Hide()) InvalidateCursor(false, BRect());
  Press(column, row);
}

void MatchView::KeyDown(const char* bytes, int32 numBytes) {
  // Keys held with Ctrl, Alt or the logo key are commands, not moves.
  if (numBytes != 1 || (Modifiers() & (B_CONTROL_KEY | B_COMMAND_KEY | B_OPTION_KEY))) {
    BView::KeyDown(bytes, numBytes);
    return;
  }
  int columns = 0;
  int rows = 0;
  switch (bytes[0]) {
    // The letters move it with Caps Lock or Shift too.
    case B_LEFT_ARROW:
    case 'h':
    case 'H': columns = -1; break;
    case B_RIGHT_ARROW:
    case 'l':
    case 'L': columns = 1; break;
    case B_UP_ARROW:
    case 'k':
    case 'K': rows = -1; break;
    case B_DOWN_ARROW:
    case 'j':
    case 'J': rows = 1; break;
    case B_SPACE:
    case B_ENTER:
      // A press needs a cursor to be seen where it acts; the first key only shows it.
      if (fCursor.IsShown()) {
        Press(fCursor.Column(), fCursor.Row());
        return;
      }
      break;
    case B_ESCAPE:
      // A press on no cell of the board, which only drops the group shown.
      if (fHilighted) Press(0, 0);
      return;
    default: BView::KeyDown(bytes, numBytes); return;
  }
  const BRect left = CellFrame(fCursor.Column(), fCursor.Row());
  if (fCursor.Step(columns, rows)) InvalidateCursor(true, left);
}

void MatchView::InvalidateCursor(bool moved, BRect left) {
  if (moved) Invalidate(left);
  Invalidate(CellFrame(fCursor.Column(), fCursor.Row()));
}

void MatchView::Press(int column, int row) {
  const Look before = CurrentLook();
  fInPress = true;
  fPressChanged = false;
  const bool over = PressCell(column, row);
  fInPress = false;
  if (fPressChanged) InvalidateChanges(before, CurrentLook());
  if (over) Window()->PostMessage(kMsgGameOver);
}

MatchView::Look MatchView::CurrentLook() {
  Look look;
  for (int c = 0; c <= fBoardX; c++) {
    for (int r = 0; r <= fBoardY; r++) {
      const bool outlined = fHilighted && fSelectList[c][r] > 0;
      look.cells[c][r] = fBoard[c][r] | (outlined ? 0x100 : 0);
    }
  }
  look.points = PointsText();
  return look;
}

void MatchView::InvalidateChanges(const Look& before, const Look& now) {
  // Each run of changed cells in a column is one rectangle: a selection's cells, or a
  // column's pieces from the top down to the lowest one removed, or a column moved whole.
  for (int c = 1; c <= fBoardX; c++) {
    for (int r = 1; r <= fBoardY; r++) {
      if (before.cells[c][r] == now.cells[c][r]) continue;
      int last = r;
      while (last < fBoardY && before.cells[c][last + 1] != now.cells[c][last + 1]) last++;
      Invalidate(CellFrame(c, r) | CellFrame(c, last));
      r = last;
    }
  }
  // The engine asked for a repaint, and each repaint shows the outline's trace lines, so the
  // view is repainted even where nothing looks different.
  if (before.points != now.points || std::memcmp(before.cells, now.cells, sizeof now.cells) == 0)
    Invalidate(PointsFrame());
}

void MatchView::ShowHint(int column, int row) {
  if (fHilighted) {
    ClearSelectList();
    fHilighted = false;
  }
  PressCell(column, row);
  // So that Space takes the hinted group.
  const BRect left = CellFrame(fCursor.Column(), fCursor.Row());
  if (fCursor.MoveTo(column, row)) InvalidateCursor(true, left);
}
