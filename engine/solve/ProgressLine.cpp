// The solver's progress on a terminal: one line on standard error, kept up to date.
#include "engine/solve/ProgressLine.h"

#include <algorithm>
#include <cmath>

namespace {

// m:ss, or h:mm:ss from an hour on.
std::string Duration(double seconds) {
  // Rounding comes first, so 59.6 counts as 60 seconds and reads "1:00", not "0:60". A negative
  // time shows as "0:00", and 3725 gives 1, 62 % 60 and 5: "1:02:05".
  const long s = std::lround(std::max(0.0, seconds));
  char text[32];
  if (s >= 3600)
    snprintf(text, sizeof(text), "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    snprintf(text, sizeof(text), "%ld:%02ld", s / 60, s % 60);
  return text;
}

}  // namespace

std::string ProgressLine::Text(const State& state) {
  std::string text = "board " + std::to_string(state.board) + " of " + std::to_string(state.boards) + ":";
  if (state.boardLeft >= 0) text += " " + Duration(state.boardLeft) + " left,";
  text += state.best >= 0 ? " best line " + std::to_string(state.best) : std::string(" no line yet");
  text += ", total " + std::to_string(state.total);
  if (state.toEnd >= 0) text += ", " + Duration(state.toEnd) + " to the end";
  return text;
}

ProgressLine::ProgressLine(FILE* out, int boards, double boardSeconds)
    : fOut(out), fBoards(boards), fBoardSeconds(boardSeconds) {}

ProgressLine::~ProgressLine() {
  // The ticker is joined first, so no later tick can draw the line again after Clear, and no
  // thread outlives the members it reads.
  Stop();
  Clear();
}

void ProgressLine::Begin(int board, const std::atomic<int32_t>* best) {
  if (!fOut) return;
  // A ticker still running must be joined before fTicker is assigned again: assigning over a
  // joinable thread ends the program.
  Stop();
  std::lock_guard<std::mutex> hold(fLock);
  fBoard = board;
  fBest = best;
  fBoardStart = Clock::now();
  fTicking = true;
  Draw();
  fTicker = std::thread([this] {
    std::unique_lock<std::mutex> lock(fLock);
    // The wait gives up fLock while it sleeps, which lets Clear in between ticks. A timeout with
    // fTicking still set draws again; Stop ends the loop at once.
    while (!fWake.wait_for(lock, std::chrono::milliseconds(500), [this] { return !fTicking; }))
      Draw();
  });
}

void ProgressLine::End(int32_t points) {
  if (!fOut) return;
  Stop();
  std::lock_guard<std::mutex> hold(fLock);
  fTotal += points;
}

void ProgressLine::Clear() {
  if (!fOut) return;
  std::lock_guard<std::mutex> hold(fLock);
  if (!fShown) return;
  fputs("\r\033[K", fOut);
  fflush(fOut);
  fShown = false;
}

void ProgressLine::Stop() {
  {
    // The flag changes under the lock so the ticker can't miss it between its test and its sleep.
    // The lock is released before the join, because the ticker needs it to wake and leave.
    std::lock_guard<std::mutex> hold(fLock);
    fTicking = false;
  }
  fWake.notify_all();
  if (fTicker.joinable()) fTicker.join();
}

// The caller holds fLock. With 60 seconds a board, 15 of them spent on board 2 of 5, 45 are left
// and 45 + 60 * 3 = 225 remain to the end.
void ProgressLine::Draw() {
  const double spent = std::chrono::duration<double>(Clock::now() - fBoardStart).count();
  const bool timed = fBoardSeconds > 0;
  const double left = timed ? std::max(0.0, fBoardSeconds - spent) : -1;
  const State state{fBoard,
                    fBoards,
                    left,
                    fBest ? fBest->load(std::memory_order_relaxed) : -1,
                    fTotal,
                    timed ? left + fBoardSeconds * (fBoards - fBoard) : -1};
  // Back to the margin, the line, and whatever was left of a longer one cleared away.
  fprintf(fOut, "\r%s\033[K", Text(state).c_str());
  fflush(fOut);
  fShown = true;
}
