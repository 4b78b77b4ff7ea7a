// The solver beside the game: its board files, and the executable's output replayed in the engine.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/solve/BoardFile.h"
#include "engine/MatchEngine.h"

namespace {

std::string Repeat(const std::string& line, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += line + "\n";
  return out;
}

TEST(SolveBoardFile, ReadsBothFormatsTopRowFirst) {
  std::vector<SearchBoard> boards;
  std::string error;
  // The game's letters: a B on the top row lands on row 1 of its column.
  const std::string letters = "B" + std::string(24, 'A') + "\n" + Repeat(std::string(25, 'C'), 11);
  ASSERT_TRUE(ParseBoards(letters, SearchRules::kGame, boards, error)) << error;
  ASSERT_EQ(boards.size(), 1u);
  EXPECT_EQ(boards[0].Columns(), 25);
  EXPECT_EQ(boards[0].Rows(), 12);
  EXPECT_EQ(boards[0].Kind(boards[0].IndexOfCell(1, 1)), 2);
  EXPECT_EQ(boards[0].Kind(boards[0].IndexOfCell(1, 12)), 3);

  // The benchmark's colours, two boards and a blank line between.
  const std::string row = "0 1 2 3 4 0 1 2 3 4 0 1 2 3 4 ";
  boards.clear();
  ASSERT_TRUE(
      ParseBoards(Repeat(row, 15) + "\n" + Repeat(row, 15), SearchRules::kBenchmark, boards, error))
      << error;
  ASSERT_EQ(boards.size(), 2u);
  EXPECT_EQ(boards[1].Rows(), 15);
  EXPECT_EQ(boards[1].Kind(boards[1].IndexOfCell(15, 15)), 5);
  EXPECT_EQ(boards[1].Pieces(), 225);
}

TEST(SolveBoardFile, RefusesWhatIsNoBoard) {
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"AB\nAX\n", "line 2"},
      {"AAA\nAA\n", "different lengths"},
      {"", "no board"},
      {"0 1 2 3 4 0 1 2 3 4 0 1 2 3 4 0 1 2 3 4 0 1 2 3 4 0\n", "at most 25 x 15"},
  };
  for (const auto& c : cases) {
    std::vector<SearchBoard> boards;
    std::string error;
    EXPECT_FALSE(ParseBoards(c.text, SearchRules::kGame, boards, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// Runs the solver; returns its exit status and its standard output.
int RunSolver(const std::string& args, std::string& out) {
  FILE* p = popen((std::string(ZV_SOLVE) + " " + args + " 2>/dev/null").c_str(), "r");
  if (!p) return -1;
  char buffer[256];
  while (fgets(buffer, sizeof(buffer), p)) out += buffer;
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SolveProgram, ItsPressesReplayInTheEngineToTheTotal) {
  std::string out;
  ASSERT_EQ(RunSolver("--seed 3 --playouts 20 --threads 2", out), 0);
  MatchEngine e;
  srand(3);
  e.NewBoard();
  std::istringstream lines(out);
  std::string line;
  int total = -1;
  while (std::getline(lines, line)) {
    int column, row, points;
    if (sscanf(line.c_str(), "%d,%d %d", &column, &row, &points) == 3) {
      e.PressCell(column, row);
      ASSERT_TRUE(e.fHilighted) << line;
      e.PressCell(column, row);
      ASSERT_EQ(e.fCurrentPlay, points) << line;
    } else {
      ASSERT_EQ(sscanf(line.c_str(), "total %d", &total), 1) << line;
    }
  }
  EXPECT_TRUE(e.fGameOver);
  EXPECT_EQ(e.GetScore(), total);
}

TEST(SolveProgram, RefusesBadArguments) {
  const struct {
    const char* args;
    int status;
  } cases[] = {
      {"", 2},
      {"--seed 1 --board x", 2},
      {"--seed -4", 2},
      {"--seed 1 --rules chess", 2},
      {"--seed 1 --threads 0", 2},
      {"--seed 1 --method beam", 2},
      {"--seed 1 --level 4", 2},  // nested search goes to 3; only nrpa takes 4
      {"--seed 1 --method nrpa --level 5", 2},
      {"--seed 1 --teams 0", 2},
      {"--board /nonexistent/board.txt", 1},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(RunSolver(c.args, out), c.status) << c.args;
  }
}

}  // namespace
