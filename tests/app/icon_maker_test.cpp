// The icon: the board view's own pieces, and their fitting to each size without blurred edges.
#include <gtest/gtest.h>

#include "app/tools/IconMaker.h"

namespace {

constexpr rgb_color kRed = {240, 0, 50, 255};
constexpr rgb_color kBlue = {0, 50, 240, 255};
constexpr rgb_color kGreen = {0, 200, 50, 255};
constexpr rgb_color kOrange = {240, 138, 40, 255};
constexpr rgb_color kWhite = {255, 255, 255, 255};

TEST(IconMaker, DrawsFourPiecesWithTheirBevelsFillsAndLetters) {
  const int kinds[4] = {1, 2, 3, 5};
  rgb_color board = {};
  const Canvas art = IconMaker::DrawPieces(kinds, &board);
  ASSERT_EQ(art.Width(), 48);
  ASSERT_EQ(art.Height(), 48);
  EXPECT_EQ(board, make_color(230, 230, 230));

  const struct {
    int left, top;
    rgb_color fill;
  } pieces[] = {{0, 0, kRed}, {24, 0, kBlue}, {0, 24, kGreen}, {24, 24, kOrange}};
  for (const auto& piece : pieces) {
    SCOPED_TRACE(testing::Message() << "piece at " << piece.left << ", " << piece.top);
    EXPECT_EQ(art.PixelAt(piece.left, piece.top), kWhite);  // the lit corner of the bevel
    EXPECT_EQ(art.PixelAt(piece.left + 23, piece.top + 23), make_color(170, 170, 170));
    EXPECT_EQ(art.PixelAt(piece.left + 19, piece.top + 19), piece.fill);
    // The letter: pixels of the fill's square that are not the fill.
    int letter = 0;
    for (int y = piece.top + 2; y < piece.top + 22; y++)
      for (int x = piece.left + 2; x < piece.left + 22; x++)
        letter += art.PixelAt(x, y) != piece.fill;
    EXPECT_GT(letter, 10);
  }
}

TEST(IconMaker, TheVectorIconIsTheBoardsOwnPiecesAtTheirOwnSize) {
  // The vector drawing that the large sizes are rendered from, rendered at 48 x 48.
  Canvas vector;
  ASSERT_TRUE(vector.LoadPng(ZV_ICON_VECTOR_48));
  const int kinds[4] = {1, 2, 3, 5};
  rgb_color board = {};
  const Canvas art = IconMaker::DrawPieces(kinds, &board);
  ASSERT_EQ(vector.Width(), art.Width());
  ASSERT_EQ(vector.Height(), art.Height());
  // Bevels and fills pixel for pixel; the letters, drawn by a font on the board and as
  // strokes in the vector, only where they are.
  for (int left : {0, 24}) {
    for (int top : {0, 24}) {
      int letter = 0, vectorLetter = 0;
      for (int y = top; y < top + 24; y++) {
        for (int x = left; x < left + 24; x++) {
          const bool inLetter = x >= left + 4 && x <= left + 14 && y >= top + 3 && y <= top + 14;
          if (!inLetter) {
            EXPECT_EQ(vector.PixelAt(x, y), art.PixelAt(x, y)) << x << ", " << y;
            continue;
          }
          // A letter's pixel is nearer to its white than to the fill.
          const rgb_color fill = art.PixelAt(left + 19, top + 19);
          const int middle = (255 * 3 + fill.red + fill.green + fill.blue) / 2;
          auto lit = [&](rgb_color c) { return c.red + c.green + c.blue > middle; };
          letter += lit(art.PixelAt(x, y));
          vectorLetter += lit(vector.PixelAt(x, y));
        }
      }
      EXPECT_GT(letter, 10) << left << ", " << top;
      EXPECT_GT(vectorLetter, letter / 2) << left << ", " << top;
      EXPECT_LT(vectorLetter, letter * 2) << left << ", " << top;
    }
  }
}

// A picture whose every pixel differs from its neighbours, so that a pixel taken from the
// wrong place shows.
Canvas Pattern(int side) {
  Canvas art(side, side);
  for (int y = 0; y < side; y++)
    for (int x = 0; x < side; x++)
      art.FillRect(BRect(x, y, x, y), make_color(uint8(x * 5), uint8(y * 5), uint8((x * y) % 251)));
  return art;
}

// The rounded mean of the n x n block of `art` at (left, top).
rgb_color Mean(const Canvas& art, int left, int top, int n) {
  int red = 0, green = 0, blue = 0;
  for (int y = top; y < top + n; y++) {
    for (int x = left; x < left + n; x++) {
      red += art.PixelAt(x, y).red;
      green += art.PixelAt(x, y).green;
      blue += art.PixelAt(x, y).blue;
    }
  }
  const int count = n * n;
  return make_color(uint8((red + count / 2) / count), uint8((green + count / 2) / count),
                    uint8((blue + count / 2) / count));
}

TEST(IconMaker, FitsByWholeFactorsCentredOnTheBoard) {
  const Canvas art = Pattern(48);
  const rgb_color board = make_color(230, 230, 230);
  const struct {
    int size;
    int grow, shrink;  // the picture's scale
    int margin;        // board colour around it
  } cases[] = {{16, 1, 3, 0}, {24, 1, 2, 0},   {32, 1, 2, 4}, {48, 1, 1, 0},
               {64, 1, 1, 8}, {128, 2, 1, 16}, {256, 5, 1, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " x " << c.size);
    const Canvas icon = IconMaker::Fit(art, c.size, board);
    ASSERT_EQ(icon.Width(), c.size);
    ASSERT_EQ(icon.Height(), c.size);
    const int side = 48 * c.grow / c.shrink;
    int wrong = 0;
    for (int y = 0; y < c.size; y++) {
      for (int x = 0; x < c.size; x++) {
        const int ax = x - c.margin;
        const int ay = y - c.margin;
        const bool inside = ax >= 0 && ay >= 0 && ax < side && ay < side;
        // Up: each pixel repeated as a block. Down: each block averaged.
        const rgb_color want =
            !inside ? board : Mean(art, ax * c.shrink / c.grow, ay * c.shrink / c.grow, c.shrink);
        wrong += icon.PixelAt(x, y) != want;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
