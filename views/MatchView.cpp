// The board view as a view: its construction, background and mouse presses.
#include "views/MatchView.h"

#include <cstdio>

#include "toolkit/interface/BWindow.h"
#include "views/ViewMessages.h"

// The engine is built after the view part: it seeds the random generator and deals.
MatchView::MatchView(BRect frame)
    : BView(frame, "MatchView", B_FOLLOW_ALL, B_WILL_DRAW | B_NAVIGABLE), MatchEngine() {}

MatchView::~MatchView() {}

void MatchView::AttachedToWindow() { SetViewColor(230, 230, 230, 255); }

void MatchView::AllAttached() {}

void MatchView::MouseUp(BPoint) {}

void MatchView::RequestRepaint() { Invalidate(); }

void MatchView::TranslatePoint(BPoint point, int* column, int* row) {
  *column = int(point.x) / 24 + 1;
  *row = int(point.y) / 24 + 1;
  printf("Mouse Point %d, %d\n", *column, *row);
}

// Any button acts the same, on the way down.
void MatchView::MouseDown(BPoint where) {
  int column;
  int row;
  TranslatePoint(where, &column, &row);
  if (PressCell(column, row)) Window()->PostMessage(kMsgGameOver);
}

void MatchView::ShowHint(int column, int row) {
  if (fHilighted) {
    ClearSelectList();
    fHilighted = false;
  }
  PressCell(column, row);
}
