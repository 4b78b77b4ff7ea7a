// The solver's progress on a terminal: one line on standard error, kept up to date while a
// long run of boards goes on, and gone again when it ends.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

class ProgressLine {
public:
  struct State {
    int board;         // 1-based
    int boards;
    double boardLeft;  // seconds; below 0 when the board's time is not known
    int32_t best;      // the best line's score on this board so far; below 0 for none yet
    int64_t total;     // the boards before this one
    double toEnd;      // seconds; below 0 when not known
  };
  static std::string Text(const State& state);

  // Nothing is written when `out` is null. `boardSeconds` is each board's time, 0 if unknown.
  ProgressLine(FILE* out, int boards, double boardSeconds);
  ~ProgressLine();

  // A board starts: the line is drawn again twice a second, with the score `best` holds, until
  // End adds the board's points to the total.
  void Begin(int board, const std::atomic<int32_t>* best);
  void End(int32_t points);
  // Takes the line off the screen until the next tick, so other output starts at the margin.
  void Clear();

private:
  using Clock = std::chrono::steady_clock;
  void Draw();
  void Stop();

  FILE* fOut;
  int fBoards;
  double fBoardSeconds;
  std::mutex fLock;  // guards what follows, and the writes to fOut
  std::condition_variable fWake;
  int fBoard = 0;
  int64_t fTotal = 0;
  const std::atomic<int32_t>* fBest = nullptr;
  Clock::time_point fBoardStart;
  bool fTicking = false;
  bool fShown = false;
  std::thread fTicker;
};
