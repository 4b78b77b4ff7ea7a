// The rules written plainly, for the search's tests to check its boards against: a grid of
// columns, bottom cell first; groups by flood fill over edges; removal, cells falling, empty
// columns closing to the left; n x (n - 1) a group under the game's rules, (n - 2)^2 and 1000
// for a clear board under the benchmark's. No loop cuts a selection short here: under the
// game's rules that is the engine's own to check.
#pragma once

#include <vector>

struct PlainBoard {
  using Marks = std::vector<std::vector<bool>>;
  std::vector<std::vector<int>> columns;
  int rows;
  bool benchmark = true;

  int At(int c, int r) const {
    if (c < 0 || c >= int(columns.size()) || r < 0 || r >= int(columns[size_t(c)].size())) return 0;
    return columns[size_t(c)][size_t(r)];
  }
  Marks NoMarks() const { return Marks(columns.size(), std::vector<bool>(size_t(rows), false)); }
  void Group(int c, int r, int kind, Marks& in, int& n) const {
    if (At(c, r) != kind || in[size_t(c)][size_t(r)]) return;
    in[size_t(c)][size_t(r)] = true;
    n++;
    Group(c + 1, r, kind, in, n);
    Group(c - 1, r, kind, in, n);
    Group(c, r + 1, kind, in, n);
    Group(c, r - 1, kind, in, n);
  }
  // The group of the cell (0-based, from the bottom) into `in`; its size, 0 for an empty cell.
  int GroupAt(int c, int r, Marks& in) const {
    in = NoMarks();
    int n = 0;
    if (At(c, r) != 0) Group(c, r, At(c, r), in, n);
    return n;
  }
  // Removes the marked cells, `size` of them; returns the points.
  int Remove(const Marks& in, int size) {
    std::vector<std::vector<int>> kept;
    for (size_t x = 0; x < columns.size(); x++) {
      std::vector<int> column;
      for (size_t y = 0; y < columns[x].size(); y++)
        if (!in[x][y]) column.push_back(columns[x][y]);
      if (!column.empty()) kept.push_back(column);
    }
    columns = kept;
    if (!benchmark) return size * (size - 1);
    return (size - 2) * (size - 2) + (columns.empty() ? 1000 : 0);
  }
  // Presses the game's cell (1-based, rows from the top), taking its whole group; -1 when it
  // removes nothing.
  int Press(int column, int row, int& size) {
    Marks in;
    size = GroupAt(column - 1, rows - row, in);
    if (size < 2) return -1;
    return Remove(in, size);
  }
  bool HasGroup() const {
    for (int c = 0; c < int(columns.size()); c++)
      for (int r = 0; r < int(columns[size_t(c)].size()); r++)
        if (At(c, r) == At(c + 1, r) || At(c, r) == At(c, r + 1)) return true;
    return false;
  }
};
