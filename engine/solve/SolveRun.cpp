// One run of the solver over its boards.
#include "engine/solve/SolveRun.h"

#include <atomic>

#include "engine/search/Solver.h"
#include "engine/solve/BoardFile.h"
#include "engine/solve/ProgressLine.h"
#include "engine/solve/SolveOutput.h"

bool RequestedBoards(const SolveRequest& request, std::vector<SearchBoard>& boards,
                     std::string& error) {
  if (request.boardFile.empty()) {
    boards.push_back(DealBoard(request.seed, request.rules));
    return true;
  }
  if (ReadBoardFile(request.boardFile, request.rules, boards, error)) return true;
  error = request.boardFile + ": " + error;
  return false;
}

bool PlayBoards(const std::vector<SearchBoard>& boards, SolveRequest& request, const SolveRun& run,
                std::string& error) {
  // A long benchmark run shows where it is on a terminal, on standard error alone.
  SolveOptions& options = request.options;
  const bool shown = request.rules == SearchRules::kBenchmark && !request.quiet && run.terminal;
  const double boardSeconds = options.boardSeconds > 0               ? options.boardSeconds
                              : options.method == SolveMethod::kNrpa ? options.moveSeconds
                                                                     : 0;
  ProgressLine progress(shown ? stderr : nullptr, int(boards.size()), boardSeconds);
  std::atomic<int32_t> best{-1};
  if (shown) options.bestSoFar = &best;

  SolveOutput output(boards.size(), run.out, run.wholeBoards);
  for (size_t b = 0; b < boards.size(); b++) {
    output.BeginBoard(b + 1);
    best = -1;
    progress.Begin(int(b) + 1, &best);
    const Solution solution = Solve(boards[b], options, [&](const SolvedMove& move) {
      if (!run.wholeBoards) progress.Clear();
      output.Press(move);
    });
    progress.End(solution.total);
    progress.Clear();
    output.EndBoard(solution.total);
  }
  return output.End(error);
}
