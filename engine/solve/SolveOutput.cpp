// The solver's standard output, a contract that scripts and tests read.
#include "engine/solve/SolveOutput.h"

#include <cstdio>

// Each line is flushed as it is written, so a long run shows its presses as they come.
void SolveOutput::BeginBoard(size_t number) {
  if (fBoards > 1) printf("board %zu\n", number);
}

void SolveOutput::Press(const SolvedMove& move) {
  printf("%d,%d %d\n", move.column, move.row, int(move.points));
  fflush(stdout);
}

void SolveOutput::EndBoard(int32_t total) {
  printf("total %d\n", int(total));
  fflush(stdout);
  fSum += total;
}

void SolveOutput::End() {
  if (fBoards > 1) printf("sum %lld\n", static_cast<long long>(fSum));
}
