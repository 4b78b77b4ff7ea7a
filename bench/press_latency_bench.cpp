// Time from a mouse press to the frame it causes, through the game's own window on the headless display.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/Application1.h"
#include "app/MatchWindow.h"
#include "toolkit/interface/BApplication.h"
#include "toolkit/display/HeadlessBackend.h"
#include "toolkit/testing/HeadlessTesting.h"
#include "views/MatchView.h"

namespace {

using Clock = std::chrono::steady_clock;

// The press point of a 1-based cell in window coordinates: the board view sits at (0, 20).
BPoint CellPoint(int column, int row) { return BPoint((column - 1) * 24 + 12, 20 + (row - 1) * 24 + 12); }

// A cell with a neighbour of its kind (a press selects a group) and one of another kind (a
// press there drops the selection), on the full board that was dealt.
bool FindCells(const MatchView& view, BPoint* select, BPoint* deselect) {
  bool haveSelect = false, haveDeselect = false;
  int kind = 0;
  for (int column = 1; column < 25 && !haveSelect; column++) {
    for (int row = 1; row <= 12 && !haveSelect; row++) {
      if (view.fBoard[column][row] != 0 && view.fBoard[column][row] == view.fBoard[column + 1][row]) {
        *select = CellPoint(column, row);
        kind = view.fBoard[column][row];
        haveSelect = true;
      }
    }
  }
  for (int column = 1; column <= 25 && haveSelect && !haveDeselect; column++) {
    for (int row = 1; row <= 12 && !haveDeselect; row++) {
      if (view.fBoard[column][row] != 0 && view.fBoard[column][row] != kind) {
        *deselect = CellPoint(column, row);
        haveDeselect = true;
      }
    }
  }
  return haveSelect && haveDeselect;
}

// The view prints each press on standard output, as the game does; here that goes nowhere,
// as it does for a game started from the desktop, so that the figures do not depend on the
// terminal.
class QuietStdout {
public:
  QuietStdout() {
    std::fflush(stdout);
    fSaved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      close(null);
    }
  }
  ~QuietStdout() {
    std::fflush(stdout);
    if (fSaved >= 0) {
      dup2(fSaved, STDOUT_FILENO);
      close(fSaved);
    }
  }

private:
  int fSaved = -1;
};

double Percentile(std::vector<double> samples, double fraction) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const size_t at = std::min(samples.size() - 1, size_t(fraction * double(samples.size() - 1) + 0.5));
  return samples[at];
}

// Each iteration is one press, select and deselect in turn, timed from handing the press to
// the display until the window has presented the frame it caused and everything is idle.
void BM_PressToPresentedFrame(benchmark::State& state) {
  QuietStdout quiet;
  auto app = zv::testing::HeadlessApp::Start([] { return new Application1(); });
  app->WaitIdle();
  MatchWindow* window = nullptr;
  app->OnMain([&] { window = dynamic_cast<MatchWindow*>(be_app->WindowAt(0)); });
  if (window == nullptr || !window->Lock()) {
    state.SkipWithError("the game's window did not open");
    return;
  }
  auto* view = dynamic_cast<MatchView*>(window->FindView("MatchView"));
  BPoint select, deselect;
  const bool found = view != nullptr && FindCells(*view, &select, &deselect);
  window->Unlock();
  if (!found) {
    state.SkipWithError("no group on the dealt board");
    return;
  }

  const zv::testing::WindowRef ref(window);
  auto* display = static_cast<HeadlessBackend*>(be_app->Backend());
  HeadlessBackend::WindowState before;
  display->GetWindow(ref.Id(), &before);
  std::vector<double> samples;
  samples.reserve(size_t(state.max_iterations));
  bool selected = false;
  for (auto _ : state) {
    const BPoint where = selected ? deselect : select;
    const Clock::time_point start = Clock::now();
    app->MouseDown(ref, where);
    app->WaitIdle();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    samples.push_back(seconds * 1e6);
    // The release changes nothing on the board; it keeps the window's idea of the buttons right.
    state.PauseTiming();
    app->MouseUp(ref, where);
    app->WaitIdle();
    selected = !selected;
    state.ResumeTiming();
  }

  HeadlessBackend::WindowState after;
  display->GetWindow(ref.Id(), &after);
  if (after.presented - before.presented != int64(samples.size()))
    state.SkipWithError("a press did not present exactly one frame");
  state.counters["p50_us"] = Percentile(samples, 0.50);
  state.counters["p99_us"] = Percentile(samples, 0.99);
  state.counters["max_us"] = Percentile(samples, 1.0);
  app->Quit();
}
BENCHMARK(BM_PressToPresentedFrame)->UseManualTime()->Iterations(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
