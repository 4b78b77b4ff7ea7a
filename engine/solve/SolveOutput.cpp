// The solver's standard output, a contract that scripts and tests read.
#include "engine/solve/SolveOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// Each line is flushed as it is written, so a long run shows its presses as they come. A line
// that could not be written is remembered, so that the run cannot end as if it had been.
void SolveOutput::BeginBoard(size_t number) {
  if (fBoards > 1) Check(printf("board %zu\n", number));
}

void SolveOutput::Press(const SolvedMove& move) {
  Check(printf("%d,%d %d\n", move.column, move.row, int(move.points)));
  Check(fflush(stdout));
}

void SolveOutput::EndBoard(int32_t total) {
  Check(printf("total %d\n", int(total)));
  Check(fflush(stdout));
  fSum += total;
}

bool SolveOutput::End(std::string& error) {
  if (fBoards > 1) Check(printf("sum %lld\n", static_cast<long long>(fSum)));
  return CloseStandardOutput(error, fError);
}

void SolveOutput::Check(int result) {
  if (result < 0 && fError == 0) fError = errno != 0 ? errno : EIO;
}

bool CloseStandardOutput(std::string& error, int earlier) {
  errno = 0;
  const bool flushed = fflush(stdout) == 0;
  const int flushError = errno;
  const bool closed = fclose(stdout) == 0;
  const int closeError = errno;
  const int cause = earlier != 0 ? earlier : !flushed ? flushError : !closed ? closeError : 0;
  if (flushed && closed && earlier == 0) return true;
  error = strerror(cause != 0 ? cause : EIO);
  return false;
}
