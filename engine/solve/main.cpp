// zorvane-solve: plays a deal or a board file to its end and prints the presses and the total.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/search/Solver.h"
#include "engine/solve/BoardFile.h"
#include "engine/solve/CommandLine.h"
#include "engine/solve/ProgressLine.h"
#include "engine/solve/SolveOutput.h"

namespace {

// Output that never arrived must not pass for a result: said once, and the status is 1.
int OutputLost(const std::string& cause) {
  fprintf(stderr, "zorvane-solve: standard output: %s\n", cause.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  SolveRequest request;
  std::string error;
  if (!ParseCommandLine(argc, argv, request, error)) {
    fprintf(stderr, "zorvane-solve: %s\n", error.c_str());
    return 2;
  }
  if (request.action == SolveRequest::Action::kHelp) {
    fputs(UsageText().c_str(), stdout);
    return CloseStandardOutput(error) ? 0 : OutputLost(error);
  }
  if (request.action == SolveRequest::Action::kVersion) {
    printf("zorvane-solve %s\n", ZV_VERSION);
    return CloseStandardOutput(error) ? 0 : OutputLost(error);
  }

  std::vector<SearchBoard> boards;
  if (request.boardFile.empty()) {
    boards.push_back(DealBoard(request.seed, request.rules));
  } else if (!ReadBoardFile(request.boardFile, request.rules, boards, error)) {
    fprintf(stderr, "zorvane-solve: %s: %s\n", request.boardFile.c_str(), error.c_str());
    return 1;
  }

  // A long benchmark run shows where it is on a terminal, on standard error alone.
  SolveOptions& options = request.options;
  const bool shown =
      request.rules == SearchRules::kBenchmark && !request.quiet && isatty(STDERR_FILENO);
  const double boardSeconds = options.boardSeconds > 0             ? options.boardSeconds
                              : options.method == SolveMethod::kNrpa ? options.moveSeconds
                                                                     : 0;
  ProgressLine progress(shown ? stderr : nullptr, int(boards.size()), boardSeconds);
  std::atomic<int32_t> best{-1};
  if (shown) options.bestSoFar = &best;

  SolveOutput output(boards.size());
  for (size_t b = 0; b < boards.size(); b++) {
    output.BeginBoard(b + 1);
    best = -1;
    progress.Begin(int(b) + 1, &best);
    const Solution solution = Solve(boards[b], options, [&](const SolvedMove& move) {
      progress.Clear();
      output.Press(move);
    });
    progress.End(solution.total);
    progress.Clear();
    output.EndBoard(solution.total);
  }
  return output.End(error) ? 0 : OutputLost(error);
}
