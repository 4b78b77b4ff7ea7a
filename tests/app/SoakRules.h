// The soak's own account of the rules: boards settled, checked and searched, and the table
// ranked, written apart from the game's code so that the two can be compared.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace soak {

constexpr int kColumns = 25;
constexpr int kRows = 12;
constexpr int kTableRows = 10;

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
// many there are (0 for an empty cell or one off the board).
inline int Group(const Plane& board, int column, int row, Plane* group) {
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
      if (board[n[0]][n[1]] != kind || (*group)[n[0]][n[1]] != 0) continue;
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

// True when `text` is whole UTF-8 characters.
inline bool IsUtf8(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    int follow = *p < 0x80 ? 0 : (*p & 0xE0) == 0xC0 ? 1 : (*p & 0xF0) == 0xE0 ? 2
                 : (*p & 0xF8) == 0xF0               ? 3
                                                     : -1;
    if (follow < 0) return false;
    p++;
    for (int i = 0; i < follow; i++, p++)
      if ((*p & 0xC0) != 0x80) return false;
  }
  return true;
}

// A typed name as the table keeps it: at most 14 bytes, never half a character.
inline std::string StoredName(const std::string& typed) {
  size_t length = std::min<size_t>(typed.size(), 14);
  while (length > 0 && length < typed.size() && (uint8_t(typed[length]) & 0xC0) == 0x80) length--;
  return typed.substr(0, length);
}

struct Table {
  std::array<std::string, kTableRows> names;
  std::array<int32_t, kTableRows> scores;

  static Table Fresh() {
    Table table;
    table.names.fill("TileMaster");
    table.scores.fill(100);
    return table;
  }

  // A score reaches the table when it is at least one row's.
  bool Qualifies(int32_t score) const {
    for (int32_t s : scores)
      if (score >= s) return true;
    return false;
  }

  // Enters a score the way the game ranks it on a table in order: below every row that has at
  // least as much, except that a score that only the best row reaches, and reaches exactly,
  // goes above it. One that only ties the tenth row takes its place. Returns the row indexes
  // the game prints while it looks for the place.
  std::string Enter(const std::string& name, int32_t score) {
    int atLeast = 0;
    for (int32_t s : scores) atLeast += s >= score ? 1 : 0;
    int place = atLeast;
    if (atLeast == 1 && scores[0] == score) place = 0;
    if (place > kTableRows - 1) place = kTableRows - 1;
    std::string trace;
    for (int n = kTableRows - 1; n >= std::max(atLeast - 1, 0); n--) trace += char('0' + n);
    for (int j = kTableRows - 1; j > place; j--) {
      names[size_t(j)] = names[size_t(j - 1)];
      scores[size_t(j)] = scores[size_t(j - 1)];
    }
    names[size_t(place)] = name;
    scores[size_t(place)] = score;
    return trace;
  }
};

}  // namespace soak
