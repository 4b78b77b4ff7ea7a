// The part of a window that must be painted again: a few whole-pixel rectangles.
#pragma once

#include <vector>

#include "toolkit/support/BRect.h"

// Rectangles include both edges and lie on whole pixels. They may overlap: painting the same
// picture twice into a pixel leaves it as once. Rectangles that make a rectangle together are
// joined; past kMaxRects the region becomes the one rectangle around it all, which costs more
// pixels but keeps every consumer's loop short.
class UpdateRegion {
public:
  static constexpr size_t kMaxRects = 32;

  bool IsEmpty() const { return fRects.empty(); }
  const std::vector<BRect>& Rects() const { return fRects; }
  // The smallest rectangle around the region; invalid when it is empty.
  BRect Frame() const;
  // Pixels covered, counting those of overlapping rectangles once for each.
  long Area() const;

  // Adds `rect`, widened to whole pixels; an invalid one adds nothing.
  void Include(BRect rect);
  void MakeEmpty() { fRects.clear(); }

private:
  std::vector<BRect> fRects;
};
