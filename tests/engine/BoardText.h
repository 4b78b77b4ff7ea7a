// Test helpers: boards drawn as text, and an engine that counts its repaint requests.
#pragma once

#include <string>
#include <vector>

#include "engine/MatchEngine.h"

using Rows = std::vector<std::string>;

class CountingEngine : public MatchEngine {
public:
  void RequestRepaint() override { repaints++; }
  int repaints = 0;
};

// The kind that '*' stands for: never equal to an edge neighbour's filler, and never A or B, so
// only the lettered cells drawn over it form groups.
inline int FillerKind(int column, int row) { return 3 + (column + 2 * row) % 3; }

// Loads a board drawn top row first: 'A'..'E' are the kinds, '.' is empty, '*' is filler. The
// drawing sits at the bottom-left corner; cells above and right of it are empty. The undo copy
// gets the same board, the selection and the scores are cleared.
inline void LoadBoard(MatchEngine& e, const Rows& rows) {
  const int top = e.fBoardY - int(rows.size()) + 1;
  for (int c = 1; c <= e.fBoardX; c++) {
    for (int r = 1; r <= e.fBoardY; r++) {
      int kind = 0;
      int i = r - top;
      if (i >= 0 && c <= int(rows[i].size())) {
        char ch = rows[i][c - 1];
        kind = ch == '*' ? FillerKind(c, r) : ch == '.' ? 0 : ch - 'A' + 1;
      }
      e.fBoard[c][r] = kind;
      e.fUndoBoard[c][r] = kind;
      e.fSelectList[c][r] = 0;
    }
  }
  e.fHilighted = false;
  e.fGameOver = false;
  e.fTotalScore = 0;
  e.fCurrentPlay = 0;
}

// Draws `pattern` over a 12 x 25 board of `background`, its top-left corner at (column, row).
inline Rows Overlay(char background, const Rows& pattern, int column, int row) {
  Rows rows(12, std::string(25, background));
  for (size_t i = 0; i < pattern.size(); i++)
    for (size_t j = 0; j < pattern[i].size(); j++)
      rows[row - 1 + i][column - 1 + j] = pattern[i][j];
  return rows;
}

// A whole board of filler with `pattern` drawn over it.
inline Rows Filled(const Rows& pattern, int column = 1, int row = 1) {
  return Overlay('*', pattern, column, row);
}

// A whole plane as text, 12 rows of 25, filler shown as its letter.
inline Rows Render(const int32_t (&plane)[26][13]) {
  Rows rows;
  for (int r = 1; r <= 12; r++) {
    std::string line;
    for (int c = 1; c <= 25; c++) line += plane[c][r] == 0 ? '.' : char('A' + plane[c][r] - 1);
    rows.push_back(line);
  }
  return rows;
}

inline Rows Render(const MatchEngine& e) { return Render(e.fBoard); }

// How `rows` would render once loaded: the form to compare Render against.
inline Rows Drawn(const Rows& rows) {
  Rows out(12 - rows.size(), std::string(25, '.'));
  for (size_t i = 0; i < rows.size(); i++) {
    const int r = int(out.size()) + 1;
    std::string line = rows[i] + std::string(25 - rows[i].size(), '.');
    for (int c = 1; c <= 25; c++)
      if (line[c - 1] == '*') line[c - 1] = char('A' + FillerKind(c, r) - 1);
    out.push_back(line);
  }
  return out;
}

// The marks as text: '#' for a marked cell, '.' for an unmarked one.
inline Rows MarkText(const MatchEngine& e) {
  Rows rows;
  for (int r = 1; r <= e.fBoardY; r++) {
    std::string line;
    for (int c = 1; c <= e.fBoardX; c++) line += e.fSelectList[c][r] > 0 ? '#' : '.';
    rows.push_back(line);
  }
  return rows;
}

// Expected marks: '#' for a marked cell, '.' for an unmarked one, in the form of MarkText.
inline Rows Marks(const Rows& pattern = {}, int column = 1, int row = 1) {
  return Overlay('.', pattern, column, row);
}
