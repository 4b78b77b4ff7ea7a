// zorvane-solve-mpi: the solver as the ranks of an MPI job (mpirun -np R zorvane-solve-mpi ...).
// Each rank runs its teams on its own threads; the ranks trade their best lines, and rank 0
// alone prints, each board as soon as it is done.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "engine/solve/BoardFile.h"
#include "engine/solve/CommandLine.h"
#include "engine/solve/SolveOutput.h"
#include "engine/solve/SolveRun.h"
#include "engine/solve/mpi/MpiExchange.h"
#include "engine/solve/mpi/MpiJob.h"

namespace {

// What the options mean for the ranks of a job, after the solver's own usage.
const char* const kAsRanks =
    "Run by mpirun, every rank reads rank 0's options: --threads is each rank's (by\n"
    "default its share of the cores it may run on), --teams the job's (at least one a\n"
    "rank). Rank 0 alone prints, each board whole once it is done.\n";

// Output that never arrived must not pass for a result: rank 0 says so once, and its status
// is 1, which mpirun makes the job's.
int OutputLost(const std::string& cause) {
  fprintf(stderr, "zorvane-solve-mpi: standard output: %s\n", cause.c_str());
  return 1;
}

// Everything after MPI has started; the status every rank ends with.
int Run(MpiJob& job, int argc, char** argv) {
  const bool first = job.Rank() == 0;
  const std::vector<std::string> arguments = job.Arguments(argc, argv);
  std::vector<const char*> given = {"zorvane-solve-mpi"};
  for (const std::string& a : arguments) given.push_back(a.c_str());
  // Every rank reads the same arguments and so comes to the same answer; rank 0 says it.
  SolveRequest request;
  std::string error;
  if (!ParseCommandLine(int(given.size()), given.data(), request, error, job.CoreShare())) {
    if (first) fprintf(stderr, "zorvane-solve-mpi: %s\n", error.c_str());
    return 2;
  }
  if (request.action != SolveRequest::Action::kSolve) {
    if (!first) return 0;
    if (request.action == SolveRequest::Action::kHelp)
      fputs((UsageText("zorvane-solve-mpi") + kAsRanks).c_str(), stdout);
    if (request.action == SolveRequest::Action::kVersion)
      printf("zorvane-solve-mpi %s\n", ZV_VERSION);
    return CloseStandardOutput(error) ? 0 : OutputLost(error);
  }

  // Rank 0 reads the board file, so that only its machine needs it; the others parse its text.
  std::string text;
  int status = 0;
  std::vector<SearchBoard> boards;
  if (first && !request.boardFile.empty() &&
      !(ReadBoardText(request.boardFile, text, error) &&
        ParseBoards(text, request.rules, boards, error))) {
    fprintf(stderr, "zorvane-solve-mpi: %s: %s\n", request.boardFile.c_str(), error.c_str());
    status = 1;
  }
  job.Broadcast(text, status);
  if (status != 0) return status;
  boards.clear();
  if (!request.boardFile.empty() ? !ParseBoards(text, request.rules, boards, error)
                                 : !RequestedBoards(request, boards, error))
    job.Fail(error);

  job.Place(request.options);
  MpiExchange exchange(job);
  request.options.exchange = &exchange;
  SolveRun run;
  run.out = first ? stdout : nullptr;
  run.wholeBoards = true;
  run.terminal = first && job.OnTerminal();
  return PlayBoards(boards, request, run, error) ? 0 : OutputLost(error);
}

}  // namespace

int main(int argc, char** argv) {
  MpiJob job(&argc, &argv);
  try {
    return Run(job, argc, argv);
  } catch (const std::bad_alloc&) {
    job.Fail("out of memory");
  } catch (const std::exception& e) {
    job.Fail(e.what());
  }
}
