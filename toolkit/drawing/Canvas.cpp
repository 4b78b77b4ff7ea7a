// The renderer: origin and clip state, rectangles, lines in any pen size, and text.
#include "toolkit/drawing/Canvas.h"

#include <algorithm>
#include <cmath>

#include "toolkit/drawing/BFont.h"
#include "toolkit/drawing/FontEngine.h"

namespace {

// Device coordinates are clamped to this magnitude: far outside any buffer, and small enough
// that line arithmetic in 64 bits cannot overflow.
constexpr double kCoordinateLimit = double(1 << 28);
// Together with the coordinate clamp this keeps a widened edge, at most 2^28 + 2^16 in magnitude,
// inside an int.
constexpr int kMaxPen = 1 << 16;

// The colour's own alpha is ignored and every pixel is made opaque: red 255, green 128, blue 0
// packs to 0xFFFF8000.
uint32 Pack(rgb_color color) {
  return 0xFF000000u | (uint32(color.red) << 16) | (uint32(color.green) << 8) | color.blue;
}

// Nearest pixel, with halves going up: 2.5 gives 3, -2.5 gives -2 and -2.6 gives -3. Infinities
// end at the limit. NaN returns false and leaves `*pixel` as it was.
bool Round(double value, int* pixel) {
  if (std::isnan(value)) return false;
  value = std::clamp(value, -kCoordinateLimit, kCoordinateLimit) + 0.5;
  // floor() by truncation: this runs for every coordinate, and the clamp keeps it exact.
  int truncated = int(value);
  *pixel = truncated - (double(truncated) > value ? 1 : 0);
  return true;
}

// The range is tested before rounding, so an infinite or huge pen never reaches the conversion to
// int. A pen of 2.4 becomes 2, and one of 2.5 becomes 3.
int PenWidth(float penSize) {
  if (!(penSize >= 1.0f)) return 1;  // NaN too
  return penSize >= float(kMaxPen) ? kMaxPen : std::max(1, int(std::lround(penSize)));
}

}  // namespace

// Paints glyph coverage into the pixels inside `boxes`: full coverage is `high`, partial
// coverage a blend from `low`.
class Canvas::GlyphPainter final : public FontEngine::GlyphSink {
public:
  GlyphPainter(uint32* pixels, int stride, std::vector<Box> boxes, int x, int y, rgb_color high,
               rgb_color low)
      : fPixels(pixels),
        fStride(stride),
        fBoxes(std::move(boxes)),
        fX(x),
        fY(y),
        fHigh(high),
        fLow(low),
        fHighPixel(Pack(high)) {}

  // `glyph.top` counts rows upward from the baseline, so with the baseline at 20 and a top of 9
  // the first row is 11. The font engine calls this with its lock held, so nothing here may call
  // back into the engine.
  void Place(const FontEngine::Glyph& glyph, int64 penOffset) override {
    const int64 left = fX + penOffset + glyph.left;
    const int64 top = int64(fY) - glyph.top;
    for (const Box& box : fBoxes) {
      // Both edges of a box are included. A glyph that misses the box gives a start beyond its
      // end, and the loops then do nothing.
      const int64 fromX = std::max<int64>(left, box.left);
      const int64 toX = std::min<int64>(left + glyph.width - 1, box.right);
      const int64 fromY = std::max<int64>(top, box.top);
      const int64 toY = std::min<int64>(top + glyph.height - 1, box.bottom);
      for (int64 y = fromY; y <= toY; y++) {
        // Coverage rows are packed with no padding, so the glyph's width is also its stride. The
        // bytes belong to the engine's cache and must not be kept after this call.
        const uint8* coverage = glyph.coverage + (y - top) * glyph.width;
        uint32* row = fPixels + y * fStride;
        for (int64 x = fromX; x <= toX; x++) {
          unsigned c = coverage[x - left];
          if (c == 0) continue;
          row[x] = c == 255 ? fHighPixel : Blend(c);
        }
      }
    }
  }

private:
  // Adding 127 before the division rounds to nearest: low 200, high 0 and coverage 64 give 38327 /
  // 255 = 150, where plain truncation would give 149. The destination is never read, so a pixel
  // painted through two overlapping boxes gets the same value twice.
  uint32 Blend(unsigned c) const {
    auto mix = [c](unsigned low, unsigned high) {
      return (low * (255 - c) + high * c + 127) / 255;
    };
    return 0xFF000000u | (mix(fLow.red, fHigh.red) << 16) | (mix(fLow.green, fHigh.green) << 8) |
           mix(fLow.blue, fHigh.blue);
  }

  uint32* fPixels;
  int fStride;
  std::vector<Box> fBoxes;
  int fX, fY;
  rgb_color fHigh, fLow;
  uint32 fHighPixel;
};

Canvas::Canvas(int width, int height) { Resize(width, height); }

Canvas::Canvas(const Canvas& other)
    : fWidth(other.fWidth),
      fHeight(other.fHeight),
      fPixels(other.fPixels),
      fState(other.fState),
      fSaved(other.fSaved) {
  // A canvas that owns its pixels must point at its own copy of them; taking the pointer as it
  // stands would make it paint into the other's buffer. Borrowed pixels stay shared.
  fBits = other.fBits == other.fPixels.data() ? fPixels.data() : other.fBits;
}

Canvas& Canvas::operator=(const Canvas& other) {
  // The copy is built in full before anything here changes, so a failed allocation leaves this
  // canvas as it was.
  if (this != &other) *this = Canvas(other);
  return *this;
}

// Moving a vector keeps its storage at the same address, so `fBits` can be taken over unchanged
// for owned and borrowed pixels alike.
Canvas::Canvas(Canvas&& other) noexcept
    : fWidth(other.fWidth),
      fHeight(other.fHeight),
      fPixels(std::move(other.fPixels)),
      fBits(other.fBits),
      fState(other.fState),
      fSaved(std::move(other.fSaved)) {
  // The source becomes a 0 x 0 canvas with an empty clip, so later drawing on it touches no
  // memory.
  other.fPixels.clear();
  other.fBits = nullptr;
  other.SetSize(0, 0);
}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
  // Without this test the clean-up of `other` below would empty this very canvas.
  if (this == &other) return *this;
  fWidth = other.fWidth;
  fHeight = other.fHeight;
  fPixels = std::move(other.fPixels);
  fBits = other.fBits;
  fState = other.fState;
  fSaved = std::move(other.fSaved);
  other.fPixels.clear();
  other.fBits = nullptr;
  other.SetSize(0, 0);
  return *this;
}

void Canvas::Resize(int width, int height) {
  SetSize(width, height);
  fPixels.assign(size_t(fWidth) * size_t(fHeight), 0xFF000000u);
  // The vector may have moved its storage, so the pointer has to be taken again after each change
  // to it.
  fBits = fPixels.data();
}

// The clip's edges are included, so a 640 x 480 canvas gets 639 and 479. A size of 0 gives -1,
// which is an empty clip.
void Canvas::SetSize(int width, int height) {
  fWidth = std::max(width, 0);
  fHeight = std::max(height, 0);
  fState = State();
  fState.clipRight = fWidth - 1;
  fState.clipBottom = fHeight - 1;
  fSaved.clear();
  fUpdateBoxes.clear();
}

// When the incoming buffer fits, the origin, clip, saved states and update rectangles all carry on
// as they were.
void Canvas::SwapPixels(std::vector<uint32>* pixels) {
  fPixels.swap(*pixels);
  fBits = fPixels.data();
  if (fPixels.size() == size_t(fWidth) * size_t(fHeight)) return;
  // Swapping with a temporary frees the memory at once; clearing the vector would keep its
  // capacity.
  std::vector<uint32>().swap(fPixels);  // a buffer of the wrong size is not kept either
  Resize(0, 0);
}

void Canvas::Borrow(uint32* pixels, int width, int height) {
  std::vector<uint32>().swap(fPixels);
  SetSize(pixels ? width : 0, pixels ? height : 0);
  fBits = pixels;
}

rgb_color Canvas::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= fWidth || y >= fHeight) return make_color(0, 0, 0, 0);
  uint32 pixel = fBits[size_t(y) * size_t(fWidth) + size_t(x)];
  return make_color(uint8(pixel >> 16), uint8(pixel >> 8), uint8(pixel), uint8(pixel >> 24));
}

void Canvas::Save() { fSaved.push_back(fState); }

// Origin and clip come back together. The update rectangles are not part of the state and stay as
// they are.
void Canvas::Restore() {
  if (fSaved.empty()) return;
  fState = fSaved.back();
  fSaved.pop_back();
}

// The origin is kept unrounded, so two moves of 0.5 add up to a whole pixel. The clip is held in
// device coordinates and does not move with it.
void Canvas::Translate(float dx, float dy) {
  fState.originX += dx;
  fState.originY += dy;
}

BPoint Canvas::Origin() const { return BPoint(fState.originX, fState.originY); }

void Canvas::ClipTo(const BRect& localRect) {
  int left, top, right, bottom;
  if (!ToDevice(localRect, &left, &top, &right, &bottom)) {
    // Later calls only raise the left edge and lower the right one, so the clip stays empty until
    // Restore or a reset of the state.
    fState.clipRight = fState.clipLeft - 1;  // nothing visible any more
    return;
  }
  fState.clipLeft = std::max(fState.clipLeft, left);
  fState.clipTop = std::max(fState.clipTop, top);
  fState.clipRight = std::min(fState.clipRight, right);
  fState.clipBottom = std::min(fState.clipBottom, bottom);
}

BRect Canvas::Clip() const {
  return BRect(float(fState.clipLeft), float(fState.clipTop), float(fState.clipRight),
               float(fState.clipBottom));
}

void Canvas::SetUpdateRects(const std::vector<BRect>& rects) {
  fUpdateBoxes.clear();
  for (const BRect& r : rects) {
    int left, top, right, bottom;
    // The rectangles are already in device coordinates, so no origin is added. Inverted ones and
    // those with a NaN edge are dropped.
    if (Round(r.left, &left) && Round(r.top, &top) && Round(r.right, &right) &&
        Round(r.bottom, &bottom) && left <= right && top <= bottom)
      fUpdateBoxes.push_back(Box{left, top, right, bottom});
  }
  // Rectangles that all fell outside still limit drawing: to nothing.
  if (fUpdateBoxes.empty() && !rects.empty()) fUpdateBoxes.push_back(Box{0, 0, -1, -1});
}

// DrawString needs this list because GlyphPainter checks nothing but its boxes: each one returned
// lies inside the buffer. Boxes may overlap, and an empty list means nothing can be drawn.
std::vector<Canvas::Box> Canvas::DrawableBoxes() const {
  const Box clip = {std::max(fState.clipLeft, 0), std::max(fState.clipTop, 0),
                    std::min(fState.clipRight, fWidth - 1),
                    std::min(fState.clipBottom, fHeight - 1)};
  std::vector<Box> boxes;
  if (clip.left > clip.right || clip.top > clip.bottom) return boxes;
  if (fUpdateBoxes.empty()) {
    boxes.push_back(clip);
    return boxes;
  }
  for (const Box& u : fUpdateBoxes) {
    const Box b = {std::max(u.left, clip.left), std::max(u.top, clip.top),
                   std::min(u.right, clip.right), std::min(u.bottom, clip.bottom)};
    if (b.left <= b.right && b.top <= b.bottom) boxes.push_back(b);
  }
  return boxes;
}

bool Canvas::ToDevice(float x, float y, int* deviceX, int* deviceY) const {
  // The sum is rounded once, after adding: 0.4 with an origin of 0.4 lands on pixel 1, where
  // rounding each part first would give 0.
  return Round(double(x) + fState.originX, deviceX) && Round(double(y) + fState.originY, deviceY);
}

bool Canvas::ToDevice(const BRect& rect, int* left, int* top, int* right, int* bottom) const {
  // Written as a negated test so that NaN fails too. Equal edges pass and cover one pixel.
  if (!(rect.left <= rect.right && rect.top <= rect.bottom)) return false;
  return ToDevice(rect.left, rect.top, left, top) &&
         ToDevice(rect.right, rect.bottom, right, bottom);
}

void Canvas::FillDevice(int left, int top, int right, int bottom, uint32 pixel) {
  left = std::max({left, fState.clipLeft, 0});
  top = std::max({top, fState.clipTop, 0});
  right = std::min({right, fState.clipRight, fWidth - 1});
  bottom = std::min({bottom, fState.clipBottom, fHeight - 1});
  if (left > right || top > bottom) return;
  if (fUpdateBoxes.empty()) {
    FillBox(Box{left, top, right, bottom}, pixel);
    return;
  }
  // An update rectangle may miss the area altogether; the inverted box that results is discarded
  // by FillBox.
  for (const Box& u : fUpdateBoxes)
    FillBox(Box{std::max(left, u.left), std::max(top, u.top), std::min(right, u.right),
                std::min(bottom, u.bottom)},
            pixel);
}

void Canvas::FillBox(const Box& box, uint32 pixel) {
  if (box.left > box.right || box.top > box.bottom) return;
  const size_t count = size_t(box.right - box.left + 1);
  // Nothing is checked against the buffer from here on, so callers must pass a box that lies
  // within it.
  uint32* row = fBits + size_t(box.top) * size_t(fWidth) + size_t(box.left);
  for (int y = box.top; y <= box.bottom; y++, row += fWidth) std::fill_n(row, count, pixel);
}

void Canvas::FillRect(const BRect& rect, rgb_color color) {
  int left, top, right, bottom;
  if (ToDevice(rect, &left, &top, &right, &bottom))
    FillDevice(left, top, right, bottom, Pack(color));
}

void Canvas::StrokeRect(const BRect& rect, float penSize, rgb_color color) {
  int left, top, right, bottom;
  if (!ToDevice(rect, &left, &top, &right, &bottom)) return;
  // A pen of 3 backs up by 1, so an edge at 10 covers 9 to 11; a pen of 2 backs up by 0 and covers
  // 10 and 11.
  const int w = PenWidth(penSize), back = (w - 1) / 2;
  const uint32 pixel = Pack(color);
  // Each edge is the one-pixel line widened by the pen: back up by `back`, then w pixels.
  FillDevice(left - back, top - back, right - back + w - 1, top - back + w - 1, pixel);
  FillDevice(left - back, bottom - back, right - back + w - 1, bottom - back + w - 1, pixel);
  FillDevice(left - back, top - back, left - back + w - 1, bottom - back + w - 1, pixel);
  FillDevice(right - back, top - back, right - back + w - 1, bottom - back + w - 1, pixel);
}

void Canvas::StrokeLine(BPoint from, BPoint to, float penSize, rgb_color color) {
  int x0, y0, x1, y1;
  if (!ToDevice(from.x, from.y, &x0, &y0) || !ToDevice(to.x, to.y, &x1, &y1)) return;
  const int w = PenWidth(penSize), back = (w - 1) / 2;
  const uint32 pixel = Pack(color);
  // This also takes the case where both ends are the same pixel, so `da` below is at least 1 and
  // can be divided by.
  if (x0 == x1 || y0 == y1) {  // the common case: one rectangle
    FillDevice(std::min(x0, x1) - back, std::min(y0, y1) - back, std::max(x0, x1) - back + w - 1,
               std::max(y0, y1) - back + w - 1, pixel);
    return;
  }
  // Walk along the major axis `a`; the minor axis `b` of step i is the nearest pixel to the
  // ideal line. Starting from the lower end of `a` makes a line and its reverse identical.
  const bool xMajor = std::abs(int64(x1) - x0) >= std::abs(int64(y1) - y0);
  int64 a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
  int64 a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
  if (a0 > a1) {
    std::swap(a0, a1);
    std::swap(b0, b1);
  }
  const int64 da = a1 - a0, db = std::abs(b1 - b0), step = b1 > b0 ? 1 : -1;
  // Adding `da` before dividing by `2 * da` rounds to nearest. From (0, 0) to (4, 2) the steps
  // give 0, 1, 1, 2, 2.
  auto minorAt = [&](int64 i) { return b0 + step * ((2 * i * db + da) / (2 * da)); };
  // The widened pixels form one span across the minor axis for every position on the major
  // axis: the union of the squares of the steps whose square covers it.
  const int64 clipA0 = xMajor ? std::max(fState.clipLeft, 0) : std::max(fState.clipTop, 0);
  const int64 clipA1 =
      xMajor ? std::min(fState.clipRight, fWidth - 1) : std::min(fState.clipBottom, fHeight - 1);
  // Only positions that can be seen are walked, so a line reaching far outside costs no more than
  // the visible part. FillDevice clips the minor axis.
  const int64 first = std::max(a0 - back, clipA0), last = std::min(a1 - back + w - 1, clipA1);
  for (int64 a = first; a <= last; a++) {
    // Step i covers `a0 + i - back` to `a0 + i - back + w - 1`; these two lines solve that for i.
    // With w 3, back 1, a0 10 and a 15, steps 4 to 6 count.
    const int64 iLow = std::max<int64>(0, a + back - w + 1 - a0);
    const int64 iHigh = std::min(da, a + back - a0);
    if (iLow > iHigh) continue;
    // The minor position moves in one direction only, so its extremes are at the first and last
    // step. It changes by at most one pixel a step, so the span between them has no gaps.
    const int64 bLow = std::min(minorAt(iLow), minorAt(iHigh)) - back;
    const int64 bHigh = std::max(minorAt(iLow), minorAt(iHigh)) - back + w - 1;
    if (xMajor) FillDevice(int(a), int(bLow), int(a), int(bHigh), pixel);
    else FillDevice(int(bLow), int(a), int(bHigh), int(a), pixel);
  }
}

float Canvas::DrawString(const char* text, size_t length, BPoint pen, const BFont& font,
                         rgb_color high, rgb_color low) {
  int x = 0, y = 0;
  std::vector<Box> boxes = DrawableBoxes();
  // This must be settled before `boxes` is moved into the painter. Text that cannot be seen is
  // still laid out, with no sink, so the caller gets the same advance either way.
  const bool visible = ToDevice(pen.x, pen.y, &x, &y) && !boxes.empty();
  GlyphPainter painter(fBits, fWidth, std::move(boxes), x, y, high, low);
  return float(
      FontEngine::Layout(font.GetFace(), font.Size(), text, length, visible ? &painter : nullptr));
}
