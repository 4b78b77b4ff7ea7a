// The board and every rule of the game: dealing, selecting a group, removing it, settling, undo.
#pragma once

#include <cstdint>

#include "engine/Scoring.h"

class MatchEngine {
public:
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
  static int32_t GroupScore(int32_t n) { return RemovalPoints(ScoringRules::kGame, n, false); }

  // Called wherever the board's picture has changed; the view repaints.
  virtual void RequestRepaint() {}

  bool fGameOver;
  bool fHilighted;
  int32_t fSelectCount;
  // Planes indexed [column][row]; column 0 and row 0 hold no cell, so cells count from 1.
  int32_t fBoard[26][13];
  int32_t fUndoBoard[26][13];
  int32_t fSelectList[26][13];
  int32_t fFirstBoard[26][13];
  int32_t fBoardX;
  int32_t fBoardY;
  int32_t fTotalScore;
  int32_t fCurrentPlay;

private:
  bool IsOnBoard(int column, int row) const;
  void ClearSelection();
  void CloseEmptyColumns();
  void ShiftColumnsLeft(int column);
};
