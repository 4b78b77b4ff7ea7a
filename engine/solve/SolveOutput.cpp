// The solver's standard output, a contract that scripts and tests read.
#include "engine/solve/SolveOutput.h"

#include <cerrno>
#include <cstring>

// Each line is flushed as it is written, so a long run shows its presses as they come. A line
// that could not be written is remembered, so that the run cannot end as if it had been.
void SolveOutput::BeginBoard(size_t number) {
  if (fBoards > 1) Write("board " + std::to_string(number) + "\n", false);
}

void SolveOutput::Press(const SolvedMove& move) {
  Write(std::to_string(move.column) + "," + std::to_string(move.row) + " " +
            std::to_string(move.points) + "\n",
        true);
}

void SolveOutput::EndBoard(int32_t total) {
  fSum += total;
  Write("total " + std::to_string(total) + "\n", true);
  Release();
}

bool SolveOutput::End(std::string& error) {
  if (fBoards > 1) Write("sum " + std::to_string(fSum) + "\n", true);
  Release();
  if (fOut == stdout) return CloseStandardOutput(error, fError);
  if (fOut != nullptr) Check(fflush(fOut) == 0);
  if (fError == 0) return true;
  error = strerror(fError);
  return false;
}

void SolveOutput::Release() {
  if (fHeld.empty() || fOut == nullptr) return;
  Check(fputs(fHeld.c_str(), fOut) >= 0);
  Check(fflush(fOut) == 0);
  fHeld.clear();
}

void SolveOutput::Write(const std::string& text, bool flush) {
  if (fOut == nullptr) return;
  if (fWhole) {
    fHeld += text;
    return;
  }
  Check(fputs(text.c_str(), fOut) >= 0);
  if (flush) Check(fflush(fOut) == 0);
}

void SolveOutput::Check(bool written) {
  if (!written && fError == 0) fError = errno != 0 ? errno : EIO;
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
