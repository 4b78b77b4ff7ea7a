// The game's icon: pieces drawn by the board view itself, fitted to each size a desktop asks for.
#pragma once

#include "toolkit/drawing/Canvas.h"

class IconMaker {
public:
  // The sizes of the desktop's icon theme drawn in pixels (larger ones are rendered from the
  // vector drawing of the same pieces); the window takes the 64 x 64 one.
  static constexpr int kSizes[] = {16, 24, 32, 48, 64};
  static constexpr int kWindowIconSize = 64;

  // Four pieces, two by two, painted by MatchView in a headless window: the top row holds
  // kinds[0] and kinds[1], the bottom row kinds[2] and kinds[3]. The 48 x 48 picture, and
  // the board's background colour around it in `board`.
  static Canvas DrawPieces(const int kinds[4], rgb_color* board);

  // `art` scaled by a whole factor, up (each pixel a crisp block) or down (each block of
  // pixels averaged), as large as fits in `size` x `size`, centred on `board`.
  static Canvas Fit(const Canvas& art, int size, rgb_color board);
};
