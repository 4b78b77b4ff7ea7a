// Boards for the solver: a deal, or text of the game's letters or the benchmark's colours.
#include "engine/solve/BoardFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/MatchEngine.h"

namespace {

constexpr int kBenchmarkSide = 15;

// One row's kinds, 0 for empty; false on a character that is no cell.
bool ParseRow(const std::string& line, std::vector<int>& kinds) {
  // A row with no cells still returns true and leaves `kinds` empty, which ParseBoards takes as
  // the blank line between boards.
  kinds.clear();
  // The first test settles the alphabet for the whole line: one digit 0-4 anywhere makes it a
  // colour row, where letters and '.' are refused. So "A1" fails, "..." gives three empty cells,
  // and a colour row can't hold an empty cell.
  const bool digits = line.find_first_of("01234") != std::string::npos;
  for (char ch : line) {
    // Skipping '\r' keeps a blank line blank in a file with CRLF line ends.
    if (ch == ' ' || ch == '\t' || ch == '\r') continue;
    if (digits && ch >= '0' && ch <= '4') kinds.push_back(ch - '0' + 1);
    else if (!digits && ch >= 'A' && ch <= 'E') kinds.push_back(ch - 'A' + 1);
    else if (!digits && ch == '.') kinds.push_back(0);
    else return false;
  }
  return true;
}

// The columns and rows that the rules play on.
void Shape(SearchRules rules, int& columns, int& rows) {
  const MatchEngine engine;
  columns = rules == SearchRules::kGame ? engine.fBoardX : kBenchmarkSide;
  rows = rules == SearchRules::kGame ? engine.fBoardY : kBenchmarkSide;
}

// A board the search would settle first is refused: the presses printed for it would not fit
// the board in the file. `rows` is top row first; the cells named are the game's, from 1.
bool FindGap(const std::vector<std::vector<int>>& rows, std::string& where) {
  // Relies on MakeBoard having checked that there is at least one row and that all have the same
  // length.
  const int height = int(rows.size());
  const int width = int(rows.front().size());
  // The first empty column, counted from 1; 0 means none met yet.
  int emptyColumn = 0;
  for (int c = 0; c < width; c++) {
    bool below = false;  // an empty cell under this row
    // Climbs from the bottom row, so `below` already knows of any hole under the piece being
    // looked at. A column reading A . B from the top stops at A, with the hole on row 2 and the
    // piece named on row 1.
    for (int r = height - 1; r >= 0; r--) {
      const bool empty = rows[size_t(r)][size_t(c)] == 0;
      if (!empty && below) {
        where = "column " + std::to_string(c + 1) + " has an empty cell under the piece on row " +
                std::to_string(r + 1);
        return true;
      }
      below = below || empty;
    }
    // An empty bottom cell now means an empty column, since a piece above it would have returned
    // already. Empty columns at the right end pass: only a later filled column makes them a gap.
    const bool emptyHere = rows[size_t(height - 1)][size_t(c)] == 0;
    if (emptyHere && emptyColumn == 0) emptyColumn = c + 1;
    if (!emptyHere && emptyColumn != 0) {
      where = "column " + std::to_string(emptyColumn) + " is empty with pieces right of it";
      return true;
    }
  }
  return false;
}

bool MakeBoard(const std::vector<std::vector<int>>& rows, SearchRules rules,
               std::vector<SearchBoard>& boards, std::string& error) {
  const std::string name = "board " + std::to_string(boards.size() + 1);
  const int height = int(rows.size());
  const int width = int(rows.front().size());
  for (const std::vector<int>& row : rows)
    if (int(row.size()) != width) {
      error = name + ": rows of different lengths";
      return false;
    }
  int wantColumns, wantRows;
  Shape(rules, wantColumns, wantRows);
  if (width != wantColumns || height != wantRows) {
    error = name + " is " + std::to_string(width) + " x " + std::to_string(height) + "; the " +
            (rules == SearchRules::kGame ? "game's" : "benchmark's") + " rules play on " +
            std::to_string(wantColumns) + " x " + std::to_string(wantRows);
    return false;
  }
  std::string where;
  if (FindGap(rows, where)) {
    error = name + ": " + where + "; pieces rest on the bottom row and on each other";
    return false;
  }
  SearchBoard board(rules, width, height);
  // The text has its top row first while Put counts rows from the bottom: with 15 rows, text row 0
  // goes to board row 14 and text row 14 to 0.
  for (int r = 0; r < height; r++)
    for (int c = 0; c < width; c++) board.Put(c, height - 1 - r, rows[size_t(r)][size_t(c)]);
  board.Settle();
  boards.push_back(board);
  return true;
}

}  // namespace

SearchBoard DealBoard(unsigned seed, SearchRules rules) {
  if (rules == SearchRules::kGame) {
    MatchEngine engine;
    // Seeded after the engine is built and right before the deal, so earlier draws from the
    // process-wide rand can't shift it.
    srand(seed);
    engine.NewBoard();
    return SearchBoard::FromEngine(engine);
  }
  SearchBoard board(rules, kBenchmarkSide, kBenchmarkSide);
  srand(seed);
  // The order of the draws is part of what a seed means: column by column, each from the top down.
  // Changing it would give other boards for the same seeds.
  for (int c = 0; c < kBenchmarkSide; c++)
    for (int r = kBenchmarkSide - 1; r >= 0; r--) board.Put(c, r, rand() % 5 + 1);
  board.Settle();
  return board;
}

// Gathers rows until a blank line or the end of the text, then hands them to MakeBoard. Boards are
// appended to what `boards` holds, and those made before a bad one stay there when this returns
// false.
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
    // Several blank lines in a row are harmless, as no rows are waiting at the second.
    if (!rows.empty() && !MakeBoard(rows, rules, boards, error)) return false;
    rows.clear();
  }
  // The last board needs no blank line after it.
  if (!rows.empty() && !MakeBoard(rows, rules, boards, error)) return false;
  if (boards.empty()) {
    error = "no board in the file";
    return false;
  }
  return true;
}

bool ReadBoardText(const std::string& path, std::string& text, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = strerror(errno);
    return false;
  }
  struct stat st;
  text.clear();
  error.clear();
  if (fstat(fd, &st) != 0) {
    error = strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    error = "a directory, not a board file";
  } else if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
  } else if (st.st_size > kMostBoardFileBytes) {
    error = "larger than 1 MiB, too large for a board file";
  } else {
    // Read to one byte past the limit: the file may have grown since fstat.
    char buffer[65536];
    ssize_t n = 0;
    while (text.size() <= size_t(kMostBoardFileBytes) &&
           ((n = read(fd, buffer, sizeof(buffer))) > 0 || (n < 0 && errno == EINTR)))
      if (n > 0) text.append(buffer, size_t(n));
    if (n < 0) error = strerror(errno);
    else if (text.size() > size_t(kMostBoardFileBytes))
      error = "larger than 1 MiB, too large for a board file";
  }
  close(fd);
  return error.empty();
}

bool ReadBoardFile(const std::string& path, SearchRules rules, std::vector<SearchBoard>& boards,
                   std::string& error) {
  std::string text;
  return ReadBoardText(path, text, error) && ParseBoards(text, rules, boards, error);
}
