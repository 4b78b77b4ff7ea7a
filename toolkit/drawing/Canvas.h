// A 32-bit pixel buffer the renderer paints into, with an origin and a clip kept in a save/restore stack.
#pragma once

#include <vector>

#include "toolkit/support/BPoint.h"
#include "toolkit/support/BRect.h"
#include "toolkit/support/InterfaceDefs.h"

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
  // A copy has pixels of its own, or borrows the same ones.
  Canvas(const Canvas& other);
  Canvas& operator=(const Canvas& other);
  Canvas(Canvas&& other) noexcept;
  Canvas& operator=(Canvas&& other) noexcept;

  // Contents are undefined afterwards; the origin goes back to (0, 0), the clip to the whole
  // buffer, and saved states are dropped. Negative sizes count as 0.
  void Resize(int width, int height);
  // Trades the pixel buffer with `*pixels`: the canvas's pixels go out, and a buffer of the
  // canvas's size comes in, contents undefined; any other size leaves a 0 x 0 canvas. Lets a
  // finished frame change hands without a copy. A canvas on borrowed pixels gives out none.
  void SwapPixels(std::vector<uint32>* pixels);
  // Paints into `pixels` (width * height, row after row), which stay the caller's, until the
  // next Resize, SwapPixels, LoadPng or Borrow; the canvas's own buffer is freed, and the
  // state reset as Resize does.
  void Borrow(uint32* pixels, int width, int height);
  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  uint32* Bits() { return fBits; }
  const uint32* Bits() const { return fBits; }
  // Device coordinates; origin and clip do not apply. Out of range reads black, alpha 0.
  rgb_color PixelAt(int x, int y) const;

  void Save();
  void Restore();  // without a matching Save, does nothing
  void Translate(float dx, float dy);
  BPoint Origin() const;
  void ClipTo(const BRect& localRect);  // intersects the current clip
  BRect Clip() const;                   // device coordinates; may be invalid (nothing visible)
  // Limits every drawing call further to these device rectangles, whatever the clip stack
  // says, until it is called again; empty lets the clip alone decide. Overlapping rectangles
  // are fine: each pixel gets the same value from each. Resize and Borrow drop it.
  void SetUpdateRects(const std::vector<BRect>& rects);

  void FillRect(const BRect& rect, rgb_color color);
  void StrokeLine(BPoint from, BPoint to, float penSize, rgb_color color);
  void StrokeRect(const BRect& rect, float penSize, rgb_color color);
  // UTF-8 text with the left end of its baseline at `pen`. Anti-aliased edges blend from
  // `low` to `high` by coverage (the kit's copy mode: the background is not read).
  // Returns the advance, the width of the text in pixels.
  // Letters stand on the baseline: without descenders they cover only rows above pen.y, and
  // descenders start at row pen.y. Pixels the glyphs do not cover are left as they were.
  float DrawString(const char* text, size_t length, BPoint pen, const BFont& font, rgb_color high,
                   rgb_color low);

  // Writes the whole buffer as an RGB PNG; false on any error.
  bool SavePng(const char* path) const;
  // Replaces the buffer with a PNG file's image (any PNG colour type; alpha is dropped) and
  // resets the state as Resize does. False on any error, with the canvas unchanged.
  bool LoadPng(const char* path);

private:
  // The size, with the state reset as Resize does; the pixels are the caller's business.
  void SetSize(int width, int height);
  struct Box {
    int left, top, right, bottom;
  };
  class GlyphPainter;

  // Fills device pixels left..right, top..bottom, clipped to the clip, the buffer and the
  // update rectangles.
  void FillDevice(int left, int top, int right, int bottom, uint32 pixel);
  // Fills a box already clipped; nothing when it is empty.
  void FillBox(const Box& box, uint32 pixel);
  // Local point to device pixel; false for NaN coordinates.
  bool ToDevice(float x, float y, int* deviceX, int* deviceY) const;
  // Local rect to device pixels; false when inverted or NaN.
  bool ToDevice(const BRect& rect, int* left, int* top, int* right, int* bottom) const;

  // The clip, the buffer and the update rectangles together: where drawing may go.
  std::vector<Box> DrawableBoxes() const;

  struct State {
    float originX = 0, originY = 0;
    int clipLeft = 0, clipTop = 0, clipRight = -1, clipBottom = -1;
  };
  int fWidth = 0;
  int fHeight = 0;
  std::vector<uint32> fPixels;  // the canvas's own buffer
  uint32* fBits = nullptr;      // what it paints into: fPixels, or borrowed pixels
  State fState;
  std::vector<State> fSaved;
  std::vector<Box> fUpdateBoxes;
};
