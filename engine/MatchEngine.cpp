// The board and every rule of the game: dealing, selecting a group, removing it, settling, undo.
#include "engine/MatchEngine.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

MatchEngine::MatchEngine() {
  fHilighted = false;
  fBoardX = kColumns;
  fBoardY = kRows;
  fSelectCount = 0;
  fTotalScore = 0;
  fGameOver = false;
  memset(fBoard, 0, sizeof(fBoard));
  memset(fUndoBoard, 0, sizeof(fUndoBoard));
  memset(fSelectList, 0, sizeof(fSelectList));
  memset(fFirstBoard, 0, sizeof(fFirstBoard));
  // Seeded once per run: every later deal continues the same sequence.
  srand(static_cast<unsigned>(time(nullptr)));
  NewBoard();
}

MatchEngine::~MatchEngine() {}

bool MatchEngine::IsOnBoard(int column, int row) const {
  return column >= 1 && column <= fBoardX && row >= 1 && row <= fBoardY;
}

void MatchEngine::ClearSelection() {
  ClearSelectList();
  fHilighted = false;
}

void MatchEngine::NewBoard() {
  for (int c = 1; c <= fBoardX; c++) {
    for (int r = 1; r <= fBoardY; r++) {
      int32_t kind = rand() % 5 + 1;
      fBoard[c][r] = kind;
      fUndoBoard[c][r] = kind;
      fFirstBoard[c][r] = kind;
    }
  }
  fCurrentPlay = 0;
  fTotalScore = 0;
  fGameOver = false;
  ClearSelection();
  RequestRepaint();
}

int32_t MatchEngine::GetScore() { return fTotalScore; }

void MatchEngine::UpdateUndo() {
  for (int c = 1; c <= fBoardX; c++)
    for (int r = 1; r <= fBoardY; r++) fUndoBoard[c][r] = fBoard[c][r];
}

void MatchEngine::Undo() {
  for (int c = 1; c <= fBoardX; c++)
    for (int r = 1; r <= fBoardY; r++) fBoard[c][r] = fUndoBoard[c][r];
  fTotalScore = fTotalScore - fCurrentPlay;
  fCurrentPlay = 0;
  ClearSelection();
  RequestRepaint();
}

void MatchEngine::LastGame() {
  // A deal always fills (1, 1), so an empty one there means nothing was ever dealt.
  if (fFirstBoard[1][1] == 0) {
    NewBoard();
    return;
  }
  for (int c = 1; c <= fBoardX; c++) {
    for (int r = 1; r <= fBoardY; r++) {
      fUndoBoard[c][r] = fFirstBoard[c][r];
      fBoard[c][r] = fFirstBoard[c][r];
    }
  }
  ClearSelection();
  fCurrentPlay = 0;
  fTotalScore = 0;
  fGameOver = false;
  RequestRepaint();
}

void MatchEngine::BuildList(int column, int row) {
  if (!IsOnBoard(column, row)) return;
  fSelectList[column][row] = 1;
  if (CheckColumn1(column, row, fBoard[column][row], 0)) {
    fHilighted = true;
    RequestRepaint();
  } else {
    fSelectList[column][row] = 0;
  }
}

namespace {

// Arrival codes: how the search reached a cell.
enum { kArrivedUp = 1, kArrivedLeft = 2, kArrivedDown = 3, kArrivedRight = 4 };

struct Neighbour {
  int dc, dr;
  int stepCode;  // the arrival code of a step into this neighbour
  int cameFrom;  // the arrival code that means the search has just come from this neighbour
};

// The order matters: it decides where the search goes first, and so what a loop cuts short.
const Neighbour kNeighbours[4] = {
    {0, -1, kArrivedUp, kArrivedDown},
    {1, 0, kArrivedRight, kArrivedLeft},
    {-1, 0, kArrivedLeft, kArrivedRight},
    {0, 1, kArrivedDown, kArrivedUp},
};

// A mark past this ends the search around a loop.
const int32_t kMarkLimit = 15;

}  // namespace

bool MatchEngine::CheckColumn1(int column, int row, int kind, int arrivedBy) {
  if (kind == 0) return false;
  bool found = false;
  for (const Neighbour& n : kNeighbours) {
    int c = column + n.dc;
    int r = row + n.dr;
    if (!IsOnBoard(c, r) || fBoard[c][r] != kind) continue;
    // Every same-kind neighbour is counted, even the one just left.
    if (++fSelectList[c][r] > kMarkLimit) return true;
    if (arrivedBy == n.cameFrom) continue;
    CheckColumn1(c, r, kind, n.stepCode);
    found = true;
  }
  return found;
}

void MatchEngine::TotalSelected() {
  fSelectCount = 0;
  for (int c = 1; c <= fBoardX; c++)
    for (int r = 1; r <= fBoardY; r++)
      if (fSelectList[c][r] > 0) fSelectCount++;
}

bool MatchEngine::ClickedOnHilighted(int column, int row) {
  return IsOnBoard(column, row) && fSelectList[column][row] > 0;
}

void MatchEngine::ClearSelectList() {
  for (int c = 1; c <= fBoardX; c++)
    for (int r = 1; r <= fBoardY; r++) fSelectList[c][r] = 0;
}

void MatchEngine::RemoveSpace(int column, int row) {
  if (row < 1) return;
  for (int r = row; r >= 2; r--) fBoard[column][r] = fBoard[column][r - 1];
  fBoard[column][1] = 0;
}

void MatchEngine::KillPieces() {
  // Top down: a removal shifts only the rows above it, so the marks below still match.
  for (int c = 1; c <= fBoardX; c++)
    for (int r = 1; r <= fBoardY; r++)
      if (fSelectList[c][r] > 0) RemoveSpace(c, r);
  CloseEmptyColumns();
}

void MatchEngine::ShiftColumnsLeft(int column) {
  for (int j = column; j < fBoardX; j++) {
    for (int r = 1; r <= fBoardY; r++) {
      fBoard[j][r] = fBoard[j + 1][r];
      fBoard[j + 1][r] = 0;
    }
  }
}

void MatchEngine::CloseEmptyColumns() {
  const int n = fBoardX;
  const int m = fBoardY;
  // last follows the rightmost column with pieces, so shifting stops once only empty ones remain.
  int last = 0;
  for (int c = n; c >= 2; c--) {
    if (fBoard[c][m] != 0) {
      last = c;
      break;
    }
  }
  for (int i = 1; i <= n; i++) {
    while (fBoard[i][m] == 0) {
      last--;
      if (i < n) ShiftColumnsLeft(i);
      if (i > last) break;
    }
  }
}

bool MatchEngine::GameOver() {
  fGameOver = false;
  for (int i = 1; i <= fBoardX; i++) {
    for (int n = fBoardY; n >= 1 && fBoard[i][n] != 0; n--) {
      if (n > 1 && fBoard[i][n - 1] == fBoard[i][n]) return false;
      if (i + 1 <= fBoardX && fBoard[i + 1][n] == fBoard[i][n]) return false;
    }
  }
  fGameOver = true;
  return true;
}

bool MatchEngine::PressCell(int column, int row) {
  if (!fHilighted) {
    BuildList(column, row);
    if (fHilighted) {
      TotalSelected();
      RequestRepaint();
    }
    return false;
  }
  if (!ClickedOnHilighted(column, row)) {
    ClearSelection();
    RequestRepaint();
    return false;
  }
  fCurrentPlay = GroupScore(fSelectCount);
  fTotalScore = fTotalScore + fCurrentPlay;
  UpdateUndo();
  KillPieces();
  ClearSelectList();
  RequestRepaint();
  fHilighted = false;
  return GameOver();
}
