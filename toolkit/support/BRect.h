// A rectangle that includes both of its edges: (0, 0)-(9, 9) covers 10 x 10 pixels.
#pragma once

#include <algorithm>

#include "toolkit/support/BPoint.h"

// Keeps four float edges and does plain arithmetic on them. Nothing orders or checks the edges
// when they are set, so a rectangle may be invalid, and the default one is, with right and bottom
// at -1. Callers test IsValid after operations that can turn edges around, such as & and InsetBy.
// The Copy methods change a copy and leave the object alone.
class BRect {
public:
  float left = 0;
  float top = 0;
  float right = -1;
  float bottom = -1;

  constexpr BRect() = default;
  constexpr BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
  constexpr BRect(BPoint leftTop, BPoint rightBottom)
      : left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y) {}

  void Set(float l, float t, float r, float b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  constexpr bool IsValid() const { return left <= right && top <= bottom; }
  // The distance between the edges: 9 for (0, 0)-(9, 9), one less than the pixels covered.
  constexpr float Width() const { return right - left; }
  constexpr float Height() const { return bottom - top; }
  // Pixels covered, counting both edges.
  constexpr int IntegerWidth() const { return int(right - left); }
  constexpr int IntegerHeight() const { return int(bottom - top); }
  constexpr BPoint LeftTop() const { return BPoint(left, top); }
  constexpr BPoint RightBottom() const { return BPoint(right, bottom); }
  constexpr BPoint LeftBottom() const { return BPoint(left, bottom); }
  constexpr BPoint RightTop() const { return BPoint(right, top); }

  constexpr bool Contains(BPoint p) const {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  }
  // Sharing an edge is enough: (0, 0)-(9, 9) meets (9, 9)-(20, 20). An invalid rectangle meets
  // nothing.
  constexpr bool Intersects(const BRect& r) const {
    return IsValid() && r.IsValid() && left <= r.right && r.left <= right && top <= r.bottom &&
           r.top <= bottom;
  }
  // Disjoint rectangles give an invalid result: spans 0 to 9 and 20 to 29 yield left 20 and right
  // 9.
  BRect operator&(const BRect& r) const {
    return BRect(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
                 std::min(bottom, r.bottom));
  }
  // Validity is not looked at: a default rectangle joined with (5, 5)-(9, 9) gives (0, 0)-(9, 9).
  BRect operator|(const BRect& r) const {
    return BRect(std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
                 std::max(bottom, r.bottom));
  }
  BRect& OffsetBy(float dx, float dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
    return *this;
  }
  BRect& OffsetTo(float x, float y) { return OffsetBy(x - left, y - top); }
  BRect OffsetByCopy(float dx, float dy) const {
    BRect r(*this);
    return r.OffsetBy(dx, dy);
  }
  BRect OffsetToCopy(float x, float y) const {
    BRect r(*this);
    return r.OffsetTo(x, y);
  }
  // Each side moves, so the width shrinks by 2 * dx; negative values grow the rectangle. Insetting
  // 0 to 9 by 5 leaves 5 to 4, which is invalid.
  BRect& InsetBy(float dx, float dy) {
    left += dx;
    right -= dx;
    top += dy;
    bottom -= dy;
    return *this;
  }
  BRect InsetByCopy(float dx, float dy) const {
    BRect r(*this);
    return r.InsetBy(dx, dy);
  }
  constexpr bool operator==(const BRect& r) const {
    return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
  }
  constexpr bool operator!=(const BRect& r) const { return !(*this == r); }
};
