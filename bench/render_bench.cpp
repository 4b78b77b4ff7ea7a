// Cost of a full repaint of the game's board and points line on the kit's renderer.
#include <benchmark/benchmark.h>

#include <string>

#include "toolkit/drawing/BFont.h"
#include "toolkit/drawing/Canvas.h"
#include "toolkit/drawing/FontEngine.h"

namespace {

constexpr rgb_color kFills[5] = {
    {240, 0, 50, 255}, {0, 50, 240, 255}, {0, 200, 50, 255}, {163, 56, 208, 255}, {240, 138, 40, 255}};
constexpr rgb_color kWhite = {255, 255, 255, 255};

// A bevelled, lettered piece as the board view paints it: eight lines, a fill, a letter.
void PaintPiece(Canvas& canvas, float x, float y, int kind) {
  const rgb_color light = {220, 220, 220, 255}, dark = {170, 170, 170, 255},
                  mid = {190, 190, 190, 255};
  canvas.StrokeLine({x, y}, {x + 23, y}, 1, kWhite);
  canvas.StrokeLine({x, y}, {x, y + 23}, 1, kWhite);
  canvas.StrokeLine({x + 23, y}, {x + 23, y + 23}, 1, dark);
  canvas.StrokeLine({x + 23, y + 23}, {x, y + 23}, 1, dark);
  canvas.StrokeLine({x + 1, y + 1}, {x + 22, y + 1}, 1, light);
  canvas.StrokeLine({x + 1, y + 1}, {x + 1, y + 22}, 1, light);
  canvas.StrokeLine({x + 22, y + 1}, {x + 22, y + 22}, 1, mid);
  canvas.StrokeLine({x + 22, y + 22}, {x + 1, y + 22}, 1, mid);
  canvas.FillRect(BRect(x + 2, y + 2, x + 21, y + 21), kFills[kind - 1]);
  const char letter = char('A' + kind - 1);
  canvas.DrawString(&letter, 1, {x + 5, y + 13}, *be_plain_font, kWhite, kFills[kind - 1]);
}

void PaintPointsLine(Canvas& canvas, const std::string& text) {
  const float top = 12 * 24 + 2, right = 25 * 24;
  canvas.StrokeRect(BRect(0, top, right, top + 16), 1, {100, 100, 100, 255});
  int grey = 255;
  for (int i = 1; i <= 15; i++) {
    const uint8 g = uint8(grey);
    canvas.StrokeLine({1, top + i}, {right - 1, top + i}, 1, {g, g, g, 255});
    grey -= i;
  }
  canvas.DrawString(text.c_str(), text.size(), {15, top + 11}, *be_plain_font, {0, 0, 0, 255},
                    {235, 235, 235, 255});
}

void BM_BoardRepaint(benchmark::State& state) {
  Canvas canvas(602, 327);
  const std::string text = "Current play: 12  Points: 132                       Total: 4711";
  for (auto _ : state) {
    canvas.FillRect(BRect(0, 0, 601, 326), {230, 230, 230, 255});
    for (int c = 1; c <= 25; c++)
      for (int r = 1; r <= 12; r++) PaintPiece(canvas, float((c - 1) * 24), float((r - 1) * 24), (c * 7 + r * 3) % 5 + 1);
    PaintPointsLine(canvas, text);
    benchmark::DoNotOptimize(canvas.Bits());
    benchmark::ClobberMemory();
  }
  // Finding and opening the faces happened in the first repaint, once for the process.
  state.counters["font_load_ms"] = FontEngine::LoadMilliseconds();
}
BENCHMARK(BM_BoardRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
