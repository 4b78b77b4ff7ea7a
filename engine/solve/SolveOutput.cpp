// The solver's standard output, a contract that scripts and tests read.
#include "engine/solve/SolveOutput.h"

// Each line is flushed as it is written, so a long run shows its presses as they come.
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

void SolveOutput::End() {
  if (fBoards > 1) Write("sum " + std::to_string(fSum) + "\n", true);
  Release();
}

void SolveOutput::Release() {
  if (fHeld.empty()) return;
  fputs(fHeld.c_str(), fOut);
  fflush(fOut);
  fHeld.clear();
}

void SolveOutput::Write(const std::string& text, bool flush) {
  if (!fOut) return;
  if (fWhole) {
    fHeld += text;
    return;
  }
  fputs(text.c_str(), fOut);
  if (flush) fflush(fOut);
}
