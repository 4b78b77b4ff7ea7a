// Reads back what the game prints on standard output, which may hold nothing but its trace:
// "Mouse Point c, r" for each press on the board, "c,  r,  x" for each outlined cell on a
// repaint, and the row indexes tried while ranking a new score, which end no line of their own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <istream>
#include <string>

namespace trace_lines {

constexpr uint64_t kHashStart = 14695981039346656037ull;
// FNV-1a, one value at a time.
inline uint64_t Hash(uint64_t hash, int64_t value) {
  return (hash ^ uint64_t(value)) * 1099511628211ull;
}

struct Trace {
  uint64_t presses = kHashStart;  // the "Mouse Point" lines' cells, in order
  int pressLines = 0;
  uint64_t ranking = kHashStart;  // the ranking's digits, in order
  std::string ranks;              // the same, kept as text when asked for
  std::string stray;              // the first line that is none of these
};

// "Mouse Point c, r" exactly.
inline bool PressLine(const std::string& line, int* column, int* row) {
  return std::sscanf(line.c_str(), "Mouse Point %d, %d", column, row) == 2 &&
         line == "Mouse Point " + std::to_string(*column) + ", " + std::to_string(*row);
}

// "c,  r,  x" exactly, for a cell of the board, x being c × 24.
inline bool OutlineLine(const std::string& line) {
  int column, row, x;
  return std::sscanf(line.c_str(), "%d,  %d,  %d", &column, &row, &x) == 3 && column >= 1 &&
         column <= 25 && row >= 1 && row <= 12 && x == column * 24 &&
         line == std::to_string(column) + ",  " + std::to_string(row) + ",  " + std::to_string(x);
}

inline Trace Read(std::istream& in, bool keepRanks = false) {
  Trace trace;
  std::string line;
  int column, row;
  while (std::getline(in, line)) {
    if (OutlineLine(line)) continue;
    // The ranking's digits end no line: the next press's line starts right behind them, and
    // an outline never does, as a press comes first.
    size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') digits++;
    const std::string rest = line.substr(digits);
    if (!rest.empty() && !PressLine(rest, &column, &row)) {
      if (trace.stray.empty()) trace.stray = line;
      continue;
    }
    for (size_t i = 0; i < digits; i++) trace.ranking = Hash(trace.ranking, line[i]);
    if (keepRanks) trace.ranks += line.substr(0, digits);
    if (rest.empty()) continue;
    trace.presses = Hash(Hash(trace.presses, column), row);
    trace.pressLines++;
  }
  return trace;
}

}  // namespace trace_lines
