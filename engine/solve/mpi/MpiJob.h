// The solver as one rank of an MPI job: what the ranks say to one another. Every call is made
// by every rank at the same point, from the thread that started MPI.
#pragma once

#include <mpi.h>

#include <string>
#include <vector>

#include "engine/search/Solver.h"

class MpiJob {
public:
  MpiJob(int* argc, char*** argv);
  ~MpiJob();
  MpiJob(const MpiJob&) = delete;
  MpiJob& operator=(const MpiJob&) = delete;

  int Rank() const { return fRank; }
  int Ranks() const { return fRanks; }

  // Rank 0's arguments after the program's name, on every rank: the job runs on one command
  // line, whatever mpirun gave the others.
  std::vector<std::string> Arguments(int argc, char** argv);
  // Rank 0's text and status on every rank.
  void Broadcast(std::string& text, int& status);
  // This rank's share of the cores it may run on: a core that k ranks of its machine may run
  // on counts 1/k. At least one.
  unsigned CoreShare();
  // Numbers this rank's threads and teams after those of the ranks before it. `teams` is the
  // job's, shared out over the ranks, at least one a rank and never more than its threads.
  void Place(SolveOptions& options);
  // True when the progress line has a terminal to go to: this rank's standard error, or that of
  // the mpirun that started it on its own machine (mpirun hands the ranks pipes, and passes on
  // what they write).
  bool OnTerminal() const;

  // Waits for `request` without holding a core: a rank that waits for the others' searches
  // must not take a core from the searches beside it.
  void Wait(MPI_Request& request);
  // Ends the whole job at once with status 1, after one line on standard error that names
  // this rank and what went wrong.
  [[noreturn]] void Fail(const std::string& what);
  // Fails, naming the call, unless `result` is MPI_SUCCESS.
  void Check(int result, const char* call);

private:
  int fRank = 0;
  int fRanks = 1;
};
