// A point in pixels, y growing downwards.
#pragma once

// Holds a pair of float coordinates with component-wise arithmetic; a default point is (0, 0).
class BPoint {
public:
  float x = 0;
  float y = 0;

  constexpr BPoint() = default;
  constexpr BPoint(float x, float y) : x(x), y(y) {}

  void Set(float newX, float newY) {
    x = newX;
    y = newY;
  }
  constexpr BPoint operator+(const BPoint& o) const { return BPoint(x + o.x, y + o.y); }
  constexpr BPoint operator-(const BPoint& o) const { return BPoint(x - o.x, y - o.y); }
  BPoint& operator+=(const BPoint& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  BPoint& operator-=(const BPoint& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  // Exact float comparison without tolerance: points reached through different roundings can
  // differ, and a NaN coordinate makes a point unequal even to itself.
  constexpr bool operator==(const BPoint& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const BPoint& o) const { return !(*this == o); }
};
