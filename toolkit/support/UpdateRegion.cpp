// The part of a window that must be painted again: a few whole-pixel rectangles.
#include "toolkit/support/UpdateRegion.h"

#include <cmath>

namespace {

long AreaOf(const BRect& r) { return long(r.right - r.left + 1) * long(r.bottom - r.top + 1); }

bool Contains(const BRect& outer, const BRect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// Two rectangles whose union is itself a rectangle: side by side with the same height, one
// above the other with the same width, or overlapping that way.
bool Joinable(const BRect& a, const BRect& b) {
  const bool sameColumns = a.left == b.left && a.right == b.right;
  const bool sameRows = a.top == b.top && a.bottom == b.bottom;
  return (sameColumns && a.top <= b.bottom + 1 && b.top <= a.bottom + 1) ||
         (sameRows && a.left <= b.right + 1 && b.left <= a.right + 1);
}

}  // namespace

BRect UpdateRegion::Frame() const {
  if (fRects.empty()) return BRect();
  BRect frame = fRects.front();
  for (const BRect& r : fRects) frame = frame | r;
  return frame;
}

long UpdateRegion::Area() const {
  long area = 0;
  for (const BRect& r : fRects) area += AreaOf(r);
  return area;
}

void UpdateRegion::Include(BRect rect) {
  if (!rect.IsValid()) return;
  rect = BRect(std::floor(rect.left), std::floor(rect.top), std::ceil(rect.right),
               std::ceil(rect.bottom));
  for (const BRect& r : fRects) {
    if (Contains(r, rect)) return;
  }
  // Whatever the new rectangle covers goes, and whatever it makes a rectangle with joins it,
  // as long as joining makes room for more.
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < fRects.size(); i++) {
      if (Contains(rect, fRects[i]) || Joinable(rect, fRects[i])) {
        rect = rect | fRects[i];
        fRects.erase(fRects.begin() + long(i));
        joined = true;
        break;
      }
    }
  }
  fRects.push_back(rect);
  if (fRects.size() > kMaxRects) {
    const BRect frame = Frame();
    fRects.assign(1, frame);
  }
}
