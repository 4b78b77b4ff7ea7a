// Runs of the solver's executables as a player runs them, and their output replayed: in the
// engine under the game's rules, by the benchmark's own checker under its rules.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/MatchEngine.h"

struct SolverRun {
  int status = -1;
  std::string out, err;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `command` under a time limit, so a run that blocks fails instead of hanging, its
// standard error kept apart.
inline SolverRun RunCommand(const std::string& command, int seconds = 20) {
  // Tests run side by side, each in a process of its own: the file is this process's.
  const std::string err = testing::TempDir() + "solve-stderr-" + std::to_string(getpid()) + ".txt";
  const std::string line =
      "timeout " + std::to_string(seconds) + " " + command + " 2>" + err + " </dev/null";
  SolverRun run;
  FILE* p = popen(line.c_str(), "r");
  if (!p) return run;
  char buffer[256];
  while (fgets(buffer, sizeof(buffer), p)) run.out += buffer;
  const int status = pclose(p);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = Slurp(err);
  unlink(err.c_str());
  return run;
}

// Plays a run's lines for one board (its presses, then "total N") in `e`, which holds that
// board: every press must select a group and score what the line says, and the total must be
// the game's score at its end.
inline void ReplayInEngine(MatchEngine& e, const std::string& out) {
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

// The same for a run on the deal of `seed`.
inline void ReplayDeal(unsigned seed, const std::string& out) {
  MatchEngine e;
  srand(seed);
  e.NewBoard();
  ReplayInEngine(e, out);
}

// What bench/check-benchmark-lines says of the output in the file `out` of a run on the board
// file `boards`, its status in `status`.
inline std::string CheckBenchmarkLines(const std::string& boards, const std::string& out,
                                       int& status) {
  const std::string command = "python3 " + std::string(ZV_SOURCE_DIR) +
                              "/bench/check-benchmark-lines " + boards + " " + out;
  status = -1;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return "";
  std::string said;
  char buffer[256];
  while (fgets(buffer, sizeof(buffer), p)) said += buffer;
  const int ended = pclose(p);
  status = WIFEXITED(ended) ? WEXITSTATUS(ended) : -1;
  return said;
}

// Boards of colours from a fixed generator, in the benchmark's format, blank lines between.
inline std::string BenchmarkBoards(int count, uint32_t seed = 12345) {
  std::string text;
  uint32_t x = seed;
  for (int b = 0; b < count; b++) {
    for (int r = 0; r < 15; r++) {
      for (int c = 0; c < 15; c++) {
        x = x * 1103515245u + 12345u;
        text += char('0' + (x >> 16) % 5);
        text += ' ';
      }
      text += '\n';
    }
    text += '\n';
  }
  return text;
}
