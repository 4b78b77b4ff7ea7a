// Cost of a whole update of the game's own window through the kit: menu bar, board view, present.
#include <benchmark/benchmark.h>

#include "app/Application1.h"
#include "toolkit/interface/BApplication.h"
#include "toolkit/interface/BWindow.h"
#include "toolkit/testing/HeadlessTesting.h"

namespace {

void BM_WindowUpdate(benchmark::State& state) {
  auto app = zv::testing::HeadlessApp::Start([] { return new Application1(); });
  BWindow* window = nullptr;
  app->OnMain([&] { window = be_app->WindowAt(0); });
  if (window == nullptr || !window->Lock()) {
    state.SkipWithError("the game's window did not open");
    return;
  }
  // Painted on this thread, with the window locked, as UpdateIfNeeded allows.
  for (auto _ : state) {
    window->Invalidate();
    window->UpdateIfNeeded();
  }
  window->Unlock();
}
BENCHMARK(BM_WindowUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
