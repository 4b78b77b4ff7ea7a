// A plain account of the rules, written apart from the engine so that the two can be compared:
// boards settled, searched and checked. The engine's property test and the soak share it.
#pragma once

#include <array>
#include <cstdint>

namespace reference {

constexpr int kColumns = 25;
constexpr int kRows = 12;
// [column][row], cells from 1 as in the game; index 0 holds no cell.
using Plane = std::array<std::array<int32_t, kRows + 1>, kColumns + 1>;

inline Plane CopyPlane(const int32_t (&plane)[26][13]) {
  Plane copy;
  for (int c = 0; c <= kColumns; c++)
    for (int r = 0; r <= kRows; r++) copy[c][r] = plane[c][r];
  return copy;
}

inline int CountMarked(const Plane& marks) {
  int n = 0;
  for (int c = 1; c <= kColumns; c++)
    for (int r = 1; r <= kRows; r++) n += marks[c][r] > 0 ? 1 : 0;
  return n;
}

// The board after the marked pieces go: what is left of each column sits at its bottom, and
// the columns that keep pieces close up to the left in their order.
inline Plane Settle(const Plane& board, const Plane& marks) {
  Plane out{};
  int to = 1;
  for (int c = 1; c <= kColumns; c++) {
    int32_t kept[kRows];
    int n = 0;
    for (int r = 1; r <= kRows; r++)
      if (board[c][r] != 0 && marks[c][r] <= 0) kept[n++] = board[c][r];
    if (n == 0) continue;
    for (int i = 0; i < n; i++) out[to][kRows - n + 1 + i] = kept[i];
    to++;
  }
  return out;
}

// What removing a group of n pieces scores.
inline int32_t GroupScore(int n) { return n * (n - 1); }

// True while some piece has a piece of its kind beside it or under it.
inline bool HasMove(const Plane& board) {
  for (int c = 1; c <= kColumns; c++)
    for (int r = 1; r <= kRows; r++) {
      const int32_t kind = board[c][r];
      if (kind == 0) continue;
      if (c < kColumns && board[c + 1][r] == kind) return true;
      if (r < kRows && board[c][r + 1] == kind) return true;
    }
  return false;
}

// Marks in `group` the pieces of the kind at (column, row) joined to it by edges; returns how
// many there are (0 for an empty cell or one off the board). `edges`, when given, counts the
// edges that join two pieces of the group: one less than the pieces when it has no loop.
inline int Group(const Plane& board, int column, int row, Plane* group, int* edges = nullptr) {
  if (edges) *edges = 0;
  *group = Plane{};
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return 0;
  const int32_t kind = board[column][row];
  if (kind == 0) return 0;
  int stack[kColumns * kRows][2];
  int top = 0;
  int count = 0;
  stack[top][0] = column;
  stack[top++][1] = row;
  (*group)[column][row] = 1;
  while (top > 0) {
    const int c = stack[--top][0];
    const int r = stack[top][1];
    count++;
    const int next[4][2] = {{c, r - 1}, {c + 1, r}, {c - 1, r}, {c, r + 1}};
    for (const auto& n : next) {
      if (n[0] < 1 || n[0] > kColumns || n[1] < 1 || n[1] > kRows) continue;
      if (board[n[0]][n[1]] != kind) continue;
      if (edges && (n[0] == c + 1 || n[1] == r + 1)) ++*edges;  // each edge from one side
      if ((*group)[n[0]][n[1]] != 0) continue;
      (*group)[n[0]][n[1]] = 1;
      stack[top][0] = n[0];
      stack[top++][1] = n[1];
    }
  }
  return count;
}

// What is wrong with a plane of pieces, or null: kinds 1 to 5 only, nothing in row or column
// 0, every column packed at the bottom, the columns with pieces packed at the left, and for a
// `full` plane no empty cell at all.
inline const char* PlaneFault(const Plane& plane, bool full) {
  for (int c = 0; c <= kColumns; c++)
    if (plane[c][0] != 0) return "a piece in row 0";
  for (int r = 0; r <= kRows; r++)
    if (plane[0][r] != 0) return "a piece in column 0";
  bool emptyColumnSeen = false;
  for (int c = 1; c <= kColumns; c++) {
    bool pieceSeen = false;
    for (int r = 1; r <= kRows; r++) {
      const int32_t kind = plane[c][r];
      if (kind < 0 || kind > 5) return "a cell holds no kind of piece";
      if (kind != 0) pieceSeen = true;
      if (kind == 0 && pieceSeen) return "a hole under a piece";
      if (kind == 0 && full) return "an empty cell on a full board";
    }
    if (pieceSeen && emptyColumnSeen) return "an empty column left of a full one";
    if (!pieceSeen) emptyColumnSeen = true;
  }
  return nullptr;
}

}  // namespace reference
