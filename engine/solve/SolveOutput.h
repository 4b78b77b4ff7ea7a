// The solver's standard output, a contract that scripts and tests read: one press a line,
// "column,row points", then "total N"; with several boards each is headed "board N" and a
// "sum N" line ends it all. Nothing else goes to standard output: anything for a person to
// watch, such as progress, goes to standard error.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/search/Solver.h"

class SolveOutput {
public:
  explicit SolveOutput(size_t boards) : fBoards(boards) {}

  void BeginBoard(size_t number);  // from 1
  void Press(const SolvedMove& move);
  void EndBoard(int32_t total);
  void End();

private:
  size_t fBoards;
  int64_t fSum = 0;
};
