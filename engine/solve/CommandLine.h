// The solver's command line: what a run asks for, read through one table of options.
#pragma once

#include <string>

#include "engine/search/SearchBoard.h"
#include "engine/search/Solver.h"

struct SolveRequest {
  enum class Action { kSolve, kHelp, kVersion };
  Action action = Action::kSolve;
  SearchRules rules = SearchRules::kGame;
  std::string boardFile;  // empty: play the deal of `seed`
  unsigned seed = 0;
  SolveOptions options;
  bool quiet = false;  // no progress line on standard error
};

// Reads the arguments after the program's name into `request`, every default filled in, the
// threads' from `cores` (0: every core of the machine). On a fault returns false with one line
// in `error` that names the option and what it takes.
bool ParseCommandLine(int argc, const char* const* argv, SolveRequest& request, std::string& error,
                      unsigned cores = 0);

// What --help prints: every option with its value, range and default; `program` is the name
// the usage shows.
std::string UsageText(const char* program = "zorvane-solve");
