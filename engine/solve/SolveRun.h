// One run of the solver over its boards: alone, or as one process of a job of several that
// share their lines (see LineExchange) while one of them prints.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/search/SearchBoard.h"
#include "engine/solve/CommandLine.h"

struct SolveRun {
  FILE* out = stdout;        // where the lines go; null: another process prints them
  bool wholeBoards = false;  // each board's lines held until it ends
  bool terminal = false;     // standard error is a terminal, for the progress line
};

// The boards the request plays: its deal, or those of its board file. On a fault returns false
// with one line in `error` that names the file and the fault.
bool RequestedBoards(const SolveRequest& request, std::vector<SearchBoard>& boards,
                     std::string& error);

// Plays every board with the request's options and prints the lines. Under the benchmark's
// rules, while `run.terminal` and unless asked to be quiet, the progress line is kept up to
// date on standard error. False, with the cause in `error`, when the lines could not all be
// written (standard output is then closed).
bool PlayBoards(const std::vector<SearchBoard>& boards, SolveRequest& request, const SolveRun& run,
                std::string& error);
