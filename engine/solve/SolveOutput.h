// The solver's standard output, a contract that scripts and tests read: one press a line,
// "column,row points", then "total N"; with several boards each is headed "board N" and a
// "sum N" line ends it all. Nothing else goes to standard output: anything for a person to
// watch, such as progress, goes to standard error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/search/Solver.h"

class SolveOutput {
public:
  // Nothing is written when `out` is null. With `wholeBoards`, a board's lines are held until
  // it ends and then written at once, so that output cut short holds whole boards alone.
  explicit SolveOutput(size_t boards, FILE* out = stdout, bool wholeBoards = false)
      : fBoards(boards), fOut(out), fWhole(wholeBoards) {}

  void BeginBoard(size_t number);  // from 1
  void Press(const SolvedMove& move);
  void EndBoard(int32_t total);
  void End();

private:
  void Write(const std::string& text, bool flush);
  void Release();  // writes what is held

  size_t fBoards;
  FILE* fOut;
  bool fWhole;
  std::string fHeld;
  int64_t fSum = 0;
};
