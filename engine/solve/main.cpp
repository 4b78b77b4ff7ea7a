// zorvane-solve: plays a deal or a board file to its end and prints the presses and the total.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/solve/CommandLine.h"
#include "engine/solve/SolveOutput.h"
#include "engine/solve/SolveRun.h"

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
  if (!RequestedBoards(request, boards, error)) {
    fprintf(stderr, "zorvane-solve: %s\n", error.c_str());
    return 1;
  }
  SolveRun run;
  run.terminal = isatty(STDERR_FILENO);
  return PlayBoards(boards, request, run, error) ? 0 : OutputLost(error);
}
