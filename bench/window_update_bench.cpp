// Cost of a whole window update through the kit: view walk, fills, drawing calls and present.
#include <benchmark/benchmark.h>

#include "toolkit/interface/BView.h"
#include "toolkit/interface/BWindow.h"
#include "toolkit/testing/HeadlessTesting.h"

namespace {

constexpr rgb_color kFills[5] = {
    {240, 0, 50, 255}, {0, 50, 240, 255}, {0, 200, 50, 255}, {163, 56, 208, 255}, {240, 138, 40, 255}};

// Paints a full board the way the game's view does, with BView's own calls.
class BoardLikeView : public BView {
public:
  BoardLikeView() : BView(BRect(0, 20, 610, 350), "board", B_FOLLOW_ALL, B_WILL_DRAW) {}
  void AttachedToWindow() override { SetViewColor(230, 230, 230); }
  void Draw(BRect) override {
    for (int c = 0; c < 25; c++) {
      for (int r = 0; r < 12; r++) Piece(float(c * 24), float(r * 24), (c * 7 + r * 3) % 5);
    }
    SetHighColor(0, 0, 0);
    SetLowColor(235, 235, 235);
    MovePenTo(15, 301);
    DrawString("Current play: 12  Points: 132                       Total: 4711");
  }

private:
  void Piece(float x, float y, int kind) {
    SetHighColor(255, 255, 255);
    StrokeLine(BPoint(x, y), BPoint(x + 23, y));
    StrokeLine(BPoint(x, y), BPoint(x, y + 23));
    SetHighColor(170, 170, 170);
    StrokeLine(BPoint(x + 23, y), BPoint(x + 23, y + 23));
    StrokeLine(BPoint(x + 23, y + 23), BPoint(x, y + 23));
    SetHighColor(kFills[kind]);
    FillRect(BRect(x + 2, y + 2, x + 21, y + 21));
    SetHighColor(255, 255, 255);
    SetLowColor(kFills[kind]);
    DrawChar(char('A' + kind), BPoint(x + 5, y + 13));
  }
};

void BM_WindowUpdate(benchmark::State& state) {
  BWindow* window = nullptr;
  zv::testing::HeadlessApp app([&] {
    window = new BWindow(BRect(100, 100, 701, 426), "bench", B_TITLED_WINDOW, 0);
    window->AddChild(new BoardLikeView());
    window->Show();
  });
  // Painted on this thread, with the window locked, as UpdateIfNeeded allows.
  window->Lock();
  for (auto _ : state) {
    window->Invalidate();
    window->UpdateIfNeeded();
  }
  window->Unlock();
}
BENCHMARK(BM_WindowUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
