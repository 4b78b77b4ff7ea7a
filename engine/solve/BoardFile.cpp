// Boards for the solver from text: the game's 12 rows of 25 letters A-E ('.' for an empty cell),
// or the benchmark's rows of space-separated colours 0-4; several boards separated by blank lines.
#include "engine/solve/BoardFile.h"

#include <sstream>

namespace {

// One row's kinds, 0 for empty; false on a character that is no cell.
bool ParseRow(const std::string& line, std::vector<int>& kinds) {
  kinds.clear();
  const bool digits = line.find_first_of("01234") != std::string::npos;
  for (char ch : line) {
    if (ch == ' ' || ch == '\t' || ch == '\r') continue;
    if (digits && ch >= '0' && ch <= '4') kinds.push_back(ch - '0' + 1);
    else if (!digits && ch >= 'A' && ch <= 'E') kinds.push_back(ch - 'A' + 1);
    else if (!digits && ch == '.') kinds.push_back(0);
    else return false;
  }
  return true;
}

bool MakeBoard(const std::vector<std::vector<int>>& rows, SearchRules rules,
               std::vector<SearchBoard>& boards, std::string& error) {
  const int height = int(rows.size());
  const int width = int(rows.front().size());
  if (height > SearchBoard::kMaxRows || width > SearchBoard::kMaxColumns || width == 0) {
    error = "board " + std::to_string(boards.size() + 1) + " is " + std::to_string(width) + " x " +
            std::to_string(height) + "; at most 25 x 15";
    return false;
  }
  SearchBoard board(rules, width, height);
  for (int r = 0; r < height; r++) {
    if (int(rows[size_t(r)].size()) != width) {
      error = "board " + std::to_string(boards.size() + 1) + ": rows of different lengths";
      return false;
    }
    for (int c = 0; c < width; c++) board.Put(c, height - 1 - r, rows[size_t(r)][size_t(c)]);
  }
  board.Settle();
  boards.push_back(board);
  return true;
}

}  // namespace

bool ParseBoards(const std::string& text, SearchRules rules, std::vector<SearchBoard>& boards,
                 std::string& error) {
  std::istringstream in(text);
  std::string line;
  std::vector<std::vector<int>> rows;
  std::vector<int> kinds;
  int number = 0;
  while (std::getline(in, line)) {
    number++;
    if (!ParseRow(line, kinds)) {
      error = "line " + std::to_string(number) + ": not a row of letters A-E or colours 0-4";
      return false;
    }
    if (!kinds.empty()) {
      rows.push_back(kinds);
      continue;
    }
    if (!rows.empty() && !MakeBoard(rows, rules, boards, error)) return false;
    rows.clear();
  }
  if (!rows.empty() && !MakeBoard(rows, rules, boards, error)) return false;
  if (boards.empty()) {
    error = "no board in the file";
    return false;
  }
  return true;
}
