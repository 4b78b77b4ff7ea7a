// The board and every rule of the game: dealing, selecting a group, removing it, settling, undo.
#pragma once

#include <cstdint>

class MatchEngine {
public:
  // The board's size, named once: everything that loops over it or holds it counts from here.
  static constexpr int32_t kColumns = 25;
  static constexpr int32_t kRows = 12;

  MatchEngine();
  virtual ~MatchEngine();

  // Deals, copies and replays.
  void NewBoard();
  int32_t GetScore();
  void UpdateUndo();
  void Undo();
  void LastGame();

  // Selection.
  void BuildList(int column, int row);
  bool CheckColumn1(int column, int row, int kind, int arrivedBy);
  void TotalSelected();
  bool ClickedOnHilighted(int column, int row);
  void ClearSelectList();

  // Removal, settling and the end test.
  void KillPieces();
  void RemoveSpace(int column, int row);
  bool GameOver();

  // One press on a 1-based cell, which may lie just outside the board. Returns true exactly
  // when the press removed a group and the game is over afterwards.
  bool PressCell(int column, int row);

  // What removing a group of n pieces scores: n x (n - 1).
  static int32_t GroupScore(int32_t n) { return n * (n - 1); }

  // Called wherever the board's picture has changed; the view repaints.
  virtual void RequestRepaint() {}

  bool fGameOver;
  bool fHilighted;
  int32_t fSelectCount;
  // Planes indexed [column][row]; column 0 and row 0 hold no cell, so cells count from 1.
  int32_t fBoard[kColumns + 1][kRows + 1];
  int32_t fUndoBoard[kColumns + 1][kRows + 1];
  int32_t fSelectList[kColumns + 1][kRows + 1];
  int32_t fFirstBoard[kColumns + 1][kRows + 1];
  int32_t fBoardX;  // kColumns
  int32_t fBoardY;  // kRows
  int32_t fTotalScore;
  int32_t fCurrentPlay;

private:
  bool IsOnBoard(int column, int row) const;
  void ClearSelection();
  void CloseEmptyColumns();
  void ShiftColumnsLeft(int column);
};
