// A 32-bit pixel buffer the renderer paints into, with an origin and a clip kept in a save/restore stack.
#pragma once

#include <vector>

#include "toolkit/BPoint.h"
#include "toolkit/BRect.h"
#include "toolkit/InterfaceDefs.h"

class BFont;

// Pixels are 0xFFRRGGBB, row after row, stride == Width().
// Drawing takes local coordinates: the origin is added, then the result is clipped to the
// clip rectangle (device coordinates, both edges included) and to the buffer. Coordinates are
// rounded to the nearest pixel; a pixel's centre is at its integer coordinate.
//
// Pen sizes: a line of pen size w (rounded, at least 1) is the one-pixel line with every pixel
// p widened to the square from p - (w - 1) / 2 to p - (w - 1) / 2 + w - 1 (integer division),
// so pen size 2 adds the pixel to the right of and below each pixel of the one-pixel line.
// StrokeRect is its four edges drawn that way; FillRect ignores the pen.
class Canvas {
public:
  Canvas(int width = 0, int height = 0);

  void Resize(int width, int height);  // contents are undefined afterwards
  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  uint32* Bits() { return fPixels.data(); }
  const uint32* Bits() const { return fPixels.data(); }
  // Device coordinates; origin and clip do not apply. Out of range reads black, alpha 0.
  rgb_color PixelAt(int x, int y) const;

  void Save();
  void Restore();
  void Translate(float dx, float dy);
  BPoint Origin() const;
  void ClipTo(const BRect& localRect);  // intersects the current clip
  BRect Clip() const;                   // device coordinates; may be invalid (nothing visible)

  void FillRect(const BRect& rect, rgb_color color);
  void StrokeLine(BPoint from, BPoint to, float penSize, rgb_color color);
  void StrokeRect(const BRect& rect, float penSize, rgb_color color);
  // UTF-8 text with the left end of its baseline at `pen`. Anti-aliased edges blend from
  // `low` to `high` by coverage (the kit's copy mode: the background is not read).
  // Returns the advance, the width of the text in pixels.
  float DrawString(const char* text, size_t length, BPoint pen, const BFont& font,
                   rgb_color high, rgb_color low);

  // Writes the whole buffer as an RGB PNG; false on any error.
  bool SavePng(const char* path) const;

private:
  struct State {
    float originX = 0, originY = 0;
    int clipLeft = 0, clipTop = 0, clipRight = -1, clipBottom = -1;
  };
  int fWidth = 0;
  int fHeight = 0;
  std::vector<uint32> fPixels;
  State fState;
  std::vector<State> fSaved;
};
