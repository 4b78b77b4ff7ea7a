// Time from a mouse press, or a hint asked for, to the frame it causes, through the game's own
// window on the headless display.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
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
BPoint CellPoint(int column, int row) {
  return BPoint((column - 1) * 24 + 12, 20 + (row - 1) * 24 + 12);
}

// A cell with a neighbour of its kind (a press selects a group) and one of another kind (a
// press there drops the selection), on the full board that was dealt.
bool FindCells(const MatchView& view, BPoint* select, BPoint* deselect) {
  bool haveSelect = false, haveDeselect = false;
  int kind = 0;
  for (int column = 1; column < 25 && !haveSelect; column++) {
    for (int row = 1; row <= 12 && !haveSelect; row++) {
      if (view.fBoard[column][row] != 0 &&
          view.fBoard[column][row] == view.fBoard[column + 1][row]) {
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
  const size_t at =
      std::min(samples.size() - 1, size_t(fraction * double(samples.size() - 1) + 0.5));
  return samples[at];
}

// The game started on the headless display, its window, and the times taken.
struct Game {
  std::unique_ptr<zv::testing::HeadlessApp> app;
  MatchWindow* window = nullptr;
  MatchView* view = nullptr;
  int64 presentedBefore = 0;
  std::vector<double> samples;  // microseconds

  bool Start(benchmark::State& state) {
    app = zv::testing::HeadlessApp::Start([] { return new Application1(); });
    app->WaitIdle();
    app->OnMain([&] { window = dynamic_cast<MatchWindow*>(be_app->WindowAt(0)); });
    if (window == nullptr || !window->Lock()) {
      state.SkipWithError("the game's window did not open");
      return false;
    }
    view = dynamic_cast<MatchView*>(window->FindView("MatchView"));
    window->Unlock();
    presentedBefore = Presented();
    samples.reserve(size_t(state.max_iterations));
    return view != nullptr;
  }
  int64 Presented() const {
    HeadlessBackend::WindowState now;
    static_cast<HeadlessBackend*>(be_app->Backend())
        ->GetWindow(zv::testing::WindowRef(window).Id(), &now);
    return now.presented;
  }
  // One iteration: from handing `input` to the display until everything is idle again.
  void Time(benchmark::State& state, const std::function<void()>& input) {
    const Clock::time_point start = Clock::now();
    input();
    app->WaitIdle();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    samples.push_back(seconds * 1e6);
  }
  // Each input timed should have presented exactly one frame.
  void Finish(benchmark::State& state, const char* whatFailed) {
    if (Presented() - presentedBefore != int64(samples.size())) state.SkipWithError(whatFailed);
    state.counters["p50_us"] = Percentile(samples, 0.50);
    state.counters["p99_us"] = Percentile(samples, 0.99);
    state.counters["max_us"] = Percentile(samples, 1.0);
    app->Quit();
  }
};

// Each iteration is one press, select and deselect in turn, timed from handing the press to
// the display until the window has presented the frame it caused and everything is idle.
void BM_PressToPresentedFrame(benchmark::State& state) {
  QuietStdout quiet;
  Game game;
  if (!game.Start(state)) return;
  BPoint select, deselect;
  game.window->Lock();
  const bool found = FindCells(*game.view, &select, &deselect);
  game.window->Unlock();
  if (!found) {
    state.SkipWithError("no group on the dealt board");
    return;
  }

  const zv::testing::WindowRef ref(game.window);
  bool selected = false;
  for (auto _ : state) {
    const BPoint where = selected ? deselect : select;
    game.Time(state, [&] { game.app->MouseDown(ref, where); });
    // The release changes nothing on the board; it keeps the window's idea of the buttons right.
    state.PauseTiming();
    game.app->MouseUp(ref, where);
    game.app->WaitIdle();
    selected = !selected;
    state.ResumeTiming();
  }
  game.Finish(state, "a press did not present exactly one frame");
}
BENCHMARK(BM_PressToPresentedFrame)
    ->UseManualTime()
    ->Iterations(4000)
    ->Unit(benchmark::kMicrosecond);

// Each iteration is one Ctrl+H on the dealt board, at the game's own budget, timed until the
// hinted group's frame is presented: the search and the window's part of the way. The hint
// replaces the last one's selection, so nothing has to be dropped in between.
void BM_HintToPresentedFrame(benchmark::State& state) {
  QuietStdout quiet;
  Game game;
  if (!game.Start(state)) return;
  const zv::testing::WindowRef ref(game.window);
  for (auto _ : state) game.Time(state, [&] { game.app->KeyDown(ref, "h", B_CONTROL_KEY); });
  game.Finish(state, "a hint did not present exactly one frame");
}
BENCHMARK(BM_HintToPresentedFrame)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
