// The widgets' shared look: colour mixing, gradients, soft frames, shadows, discs and text placement.
#include "toolkit/interface/WidgetLook.h"

#include <algorithm>
#include <cmath>

#include "toolkit/interface/BView.h"
#include "toolkit/interface/BWindow.h"
#include "toolkit/drawing/Canvas.h"

namespace WidgetLook {

// Paints shapes shared by the widgets out of plain one-colour fills and lines. Blending goes
// through Mix: gradients pick a colour for each row, shadows and discs for each pixel. Text runs
// from DrawCentredText through CentredBaseline, which finds the height, to DrawText. The drawing
// helpers leave the view's high colour changed, so a caller sets its own again before drawing on.
rgb_color Mix(rgb_color a, rgb_color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // Rounds to the nearest step: 0 to 255 at 0.5 is 127.5 and gives 128. The clamp above keeps the
  // result within a byte.
  auto channel = [t](uint8 from, uint8 to) {
    return uint8(std::lround(float(from) + (float(to) - float(from)) * t));
  };
  return make_color(channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue));
}

void FillGradient(BView* view, BRect rect, rgb_color top, rgb_color bottom) {
  // Height() is one less than the number of rows, so the last row gets exactly `bottom`: five rows
  // divide by 4 and step 0, 0.25, 0.5, 0.75, 1. The minimum of 1 keeps a single row from dividing
  // by zero.
  const float rows = std::max(1.0f, rect.Height());
  for (float y = rect.top; y <= rect.bottom; y++) {
    view->SetHighColor(Mix(top, bottom, (y - rect.top) / rows));
    view->FillRect(BRect(rect.left, y, rect.right, y));
  }
}

void StrokeSoftRect(BView* view, BRect rect, rgb_color border, rgb_color corner) {
  view->SetHighColor(border);
  view->StrokeLine(BPoint(rect.left + 1, rect.top), BPoint(rect.right - 1, rect.top));
  view->StrokeLine(BPoint(rect.left + 1, rect.bottom), BPoint(rect.right - 1, rect.bottom));
  view->StrokeLine(BPoint(rect.left, rect.top + 1), BPoint(rect.left, rect.bottom - 1));
  view->StrokeLine(BPoint(rect.right, rect.top + 1), BPoint(rect.right, rect.bottom - 1));
  view->SetHighColor(corner);
  for (BPoint p : {rect.LeftTop(), rect.RightTop(), rect.LeftBottom(), rect.RightBottom()})
    view->FillRect(BRect(p, p));
}

void DrawDropShadow(BView* view, BRect rect, int depth) {
  // The window's canvas holds what has been painted under the shadow so far, so each pixel
  // is darkened in place; the shadow's core sits a little right of and below `rect`.
  const BWindow* window = view->Window();
  // The canvas is reached through the window, and a depth of zero would divide by zero below.
  if (!window || depth <= 0) return;
  const Canvas& painted = window->LastFrame();
  const BRect core(rect.left + 2, rect.top + 3, rect.right, rect.bottom + 1);
  const float reach = float(depth);
  for (float y = rect.top; y <= rect.bottom + reach; y++) {
    for (float x = rect.left - reach; x <= rect.right + reach; x++) {
      // The rectangle's own pixels are left untouched; only those around it darken.
      if (rect.Contains(BPoint(x, y))) continue;
      const float dx = std::max({0.0f, core.left - x, x - core.right});
      const float dy = std::max({0.0f, core.top - y, y - core.bottom});
      // Fades in a straight line with the distance from the core: at depth 4, a pixel 2 to the
      // right of it gets 0.3 * (1 - 2/4) = 0.15.
      const float strength = 0.3f * (1 - std::sqrt(dx * dx + dy * dy) / reach);
      if (strength <= 0) continue;
      // The canvas is addressed in window coordinates, while drawing takes the view's.
      const BPoint at = view->ConvertToWindow(BPoint(x, y));
      const rgb_color under = painted.PixelAt(int(at.x), int(at.y));
      view->SetHighColor(Mix(under, make_color(0, 0, 0), strength));
      view->FillRect(BRect(x, y, x, y));
    }
  }
}

void FillDisc(BView* view, BPoint centre, float radius, rgb_color color, rgb_color behind) {
  const int left = int(std::floor(centre.x - radius)), right = int(std::ceil(centre.x + radius));
  const int top = int(std::floor(centre.y - radius)), bottom = int(std::ceil(centre.y + radius));
  constexpr int kSamples = 4;
  for (int y = top; y <= bottom; y++) {
    for (int x = left; x <= right; x++) {
      int inside = 0;
      for (int sy = 0; sy < kSamples; sy++) {
        for (int sx = 0; sx < kSamples; sx++) {
          // Whole coordinates are pixel centres, so the four samples lie at -0.375, -0.125, 0.125
          // and 0.375 from `x`.
          const float px = float(x) - 0.5f + (float(sx) + 0.5f) / kSamples - centre.x;
          const float py = float(y) - 0.5f + (float(sy) + 0.5f) / kSamples - centre.y;
          inside += px * px + py * py <= radius * radius ? 1 : 0;
        }
      }
      if (inside == 0) continue;
      // The share of the 16 samples inside is the blend: 8 of them give a colour halfway between
      // `behind` and `color`.
      view->SetHighColor(Mix(behind, color, float(inside) / (kSamples * kSamples)));
      view->FillRect(BRect(float(x), float(y), float(x), float(y)));
    }
  }
}

float CentredBaseline(const BView* view, BRect rect) {
  font_height height;
  view->GetFontHeight(&height);
  const float ink = std::ceil(height.ascent) + std::ceil(height.descent);
  // Rounded down to a whole row. For 20 rows from 10, with ascent 12 and descent 3, it is 10 + 2.5
  // + 12 = 24.5, so 24.
  return std::floor(rect.top + (rect.Height() + 1 - ink) / 2 + std::ceil(height.ascent));
}

void DrawText(BView* view, const char* text, BPoint where, rgb_color color, rgb_color behind) {
  view->SetHighColor(color);
  view->SetLowColor(behind);
  view->DrawString(text, where);
}

void DrawCentredText(BView* view, const char* text, BRect rect, rgb_color color, rgb_color behind) {
  const float width = view->StringWidth(text);
  // Text wider than `rect` starts left of it and sticks out on both sides.
  const float x = std::floor(rect.left + (rect.Width() + 1 - width) / 2);
  DrawText(view, text, BPoint(x, CentredBaseline(view, rect)), color, behind);
}

}  // namespace WidgetLook
