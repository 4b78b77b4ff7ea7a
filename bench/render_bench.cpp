// Cost of a full repaint of the game's board view, pieces and points line, on the kit's renderer.
#include <benchmark/benchmark.h>

#include "toolkit/drawing/FontEngine.h"
#include "toolkit/interface/BWindow.h"
#include "toolkit/testing/HeadlessTesting.h"
#include "views/MatchView.h"

namespace {

// The board view alone in a window of its size, 602 x 327, repainted whole on this thread
// with the window locked, as UpdateIfNeeded allows; no group is selected, so no trace line.
void BM_BoardRepaint(benchmark::State& state) {
  BWindow* window = nullptr;
  zv::testing::HeadlessApp app([&] {
    window = new BWindow(BRect(100, 100, 701, 426), "bench", B_TITLED_WINDOW, B_NOT_RESIZABLE);
    window->AddChild(new MatchView(BRect(0, 0, 601, 326)));
    window->Show();
  });
  app.WaitIdle();
  window->Lock();
  for (auto _ : state) {
    window->Invalidate();
    window->UpdateIfNeeded();
  }
  window->Unlock();
  // Finding and opening the faces happened in the first repaint, once for the process.
  state.counters["font_load_ms"] = FontEngine::LoadMilliseconds();
}
BENCHMARK(BM_BoardRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
