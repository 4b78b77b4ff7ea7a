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
  // The last line, then the output flushed (and standard output closed): false when that or
  // any line before failed (a full disk, /dev/full, a closed standard output), with the first
  // cause in `error`.
  bool End(std::string& error);

private:
  void Write(const std::string& text, bool flush);
  void Release();  // writes what is held
  void Check(bool written);

  size_t fBoards;
  FILE* fOut;
  bool fWhole;
  std::string fHeld;
  int64_t fSum = 0;
  int fError = 0;  // errno of the first write that failed
};

// Flushes and closes standard output; false, with the cause in `error`, when that fails or when
// `earlier` (an errno) says a write before it did.
bool CloseStandardOutput(std::string& error, int earlier = 0);
