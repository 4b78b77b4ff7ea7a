// Engine timings: the worst selection on a board of one kind, and a whole game of random presses.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "engine/MatchEngine.h"

namespace {

void FillOneKind(MatchEngine& e) {
  for (int c = 1; c <= e.fBoardX; c++)
    for (int r = 1; r <= e.fBoardY; r++) e.fBoard[c][r] = 1;
}

// The cell whose selection takes longest on a board of one kind, found by timing each once.
void WorstCell(MatchEngine& e, int* column, int* row) {
  double worst = -1;
  for (int c = 1; c <= e.fBoardX; c++)
    for (int r = 1; r <= e.fBoardY; r++) {
      auto start = std::chrono::steady_clock::now();
      e.BuildList(c, r);
      double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      e.ClearSelectList();
      e.fHilighted = false;
      if (took > worst) {
        worst = took;
        *column = c;
        *row = r;
      }
    }
}

void BM_BuildListWholeBoardWorstCell(benchmark::State& state) {
  MatchEngine e;
  FillOneKind(e);
  int column = 1;
  int row = 1;
  WorstCell(e, &column, &row);
  for (auto _ : state) {
    e.BuildList(column, row);
    benchmark::DoNotOptimize(e.fSelectList);
    state.PauseTiming();
    e.ClearSelectList();
    e.fHilighted = false;
    state.ResumeTiming();
  }
  state.SetLabel("cell " + std::to_string(column) + "," + std::to_string(row));
}
BENCHMARK(BM_BuildListWholeBoardWorstCell)->Unit(benchmark::kMicrosecond);

// Presses random cells until the game ends; a press that shows a group is followed by a press
// on the same cell half the time, so that games reach their end in a few hundred presses.
void BM_WholeRandomGame(benchmark::State& state) {
  MatchEngine e;
  long presses = 0;
  for (auto _ : state) {
    srand(1234);
    e.NewBoard();
    std::mt19937 random(1234);
    bool over = false;
    while (!over) {
      int column = int(random() % 26) + 1;
      int row = int(random() % 13) + 1;
      over = e.PressCell(column, row);
      presses++;
      if (e.fHilighted && random() % 2) {
        over = e.PressCell(column, row);
        presses++;
      }
    }
    benchmark::DoNotOptimize(e.fTotalScore);
  }
  state.counters["presses"] = benchmark::Counter(double(presses) / state.iterations());
  state.counters["score"] = e.fTotalScore;
}
BENCHMARK(BM_WholeRandomGame)->Unit(benchmark::kMicrosecond);

}  // namespace
