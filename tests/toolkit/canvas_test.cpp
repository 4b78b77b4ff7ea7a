// Pixel-exact tests of the renderer's shapes, origin and clip, hostile inputs and PNG files.
#include "toolkit/drawing/Canvas.h"

#include "toolkit/drawing/BFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using Pixels = std::set<std::pair<int, int>>;  // (x, y)

// Draws on small canvases and compares the exact set of changed pixels with an expected set. A
// typical test clears to kBackground, draws in kInk, collects the result with Painted and builds
// the expectation from Box and Join. Painted finds pixels by their difference from the background,
// so a shape drawn in that colour would go unseen. Later tests read pixels directly, to check
// update rects, buffer swapping and borrowing, and PNG round trips.
constexpr rgb_color kBackground = {10, 20, 30, 255};
constexpr rgb_color kInk = {200, 100, 50, 255};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Both edges are included, as in BRect: Box(5, 5, 5, 5) is one pixel, and a right edge left of the
// left one gives an empty set.
Pixels Box(int left, int top, int right, int bottom) {
  Pixels pixels;
  for (int y = top; y <= bottom; y++)
    for (int x = left; x <= right; x++) pixels.insert({x, y});
  return pixels;
}

// Pixels found in several parts count once, so the edges of a rect can share their corners.
Pixels Join(std::initializer_list<Pixels> parts) {
  Pixels all;
  for (const Pixels& part : parts) all.insert(part.begin(), part.end());
  return all;
}

// Every pixel that no longer has the background colour; each must be exactly `ink`.
Pixels Painted(const Canvas& canvas, rgb_color ink = kInk) {
  Pixels pixels;
  for (int y = 0; y < canvas.Height(); y++) {
    for (int x = 0; x < canvas.Width(); x++) {
      rgb_color c = canvas.PixelAt(x, y);
      if (c == kBackground) continue;
      // A wrong colour is reported but the pixel is still collected, so the caller's comparison of
      // shapes stays meaningful.
      EXPECT_EQ(c, ink) << "at " << x << "," << y;
      pixels.insert({x, y});
    }
  }
  return pixels;
}

// Gives each test a fresh canvas of 40 by 30 filled with the background. Clear draws through the
// current origin and clip, so it wipes the whole canvas only while neither has been narrowed or
// moved.
class CanvasTest : public ::testing::Test {
protected:
  void SetUp() override { Clear(); }
  void Clear() {
    canvas.FillRect(BRect(0, 0, canvas.Width() - 1, canvas.Height() - 1), kBackground);
  }
  // Clears first, so the result holds this line alone and anything drawn earlier is lost.
  Pixels Line(BPoint from, BPoint to, float pen = 1) {
    Clear();
    canvas.StrokeLine(from, to, pen, kInk);
    return Painted(canvas);
  }

  Canvas canvas{40, 30};
};

// A pen of width w turns each pixel into a square of w by w that starts (w - 1) / 2 to the left
// and above. At (5, 5) pen 2 covers 5 to 6, and pen 3 would cover 4 to 6.
TEST_F(CanvasTest, StraightLinesCoverBothEndsInEitherDirection) {
  struct Case {
    BPoint from, to;
    float pen;
    Pixels expected;
  } cases[] = {
      {{2, 3}, {9, 3}, 1, Box(2, 3, 9, 3)},
      {{9, 3}, {2, 3}, 1, Box(2, 3, 9, 3)},
      {{4, 8}, {4, 1}, 1, Box(4, 1, 4, 8)},
      {{5, 5}, {5, 5}, 1, Box(5, 5, 5, 5)},
      {{5, 5}, {5, 5}, 2, Box(5, 5, 6, 6)},
      {{2, 3}, {9, 3}, 2, Box(2, 3, 10, 4)},  // pen 2 adds the row below and a column right
      {{2, 3}, {9, 3}, 3, Box(1, 2, 10, 4)},  // pen 3 is centred
      {{2.4f, 3.6f}, {8.5f, 3.6f}, 1, Box(2, 4, 9, 4)},  // rounded to the nearest pixel
  };
  for (const Case& c : cases)
    EXPECT_EQ(Line(c.from, c.to, c.pen), c.expected)
        << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y << " pen " << c.pen;
}

TEST_F(CanvasTest, DiagonalLinesTakeTheNearestPixelOfEachStep) {
  EXPECT_EQ(Line({1, 1}, {5, 5}), Pixels({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}));
  // The line climbs a third of a pixel per step, and y is rounded: x 1 gives 0.33, so 0; x 2 gives
  // 0.67, so 1; x 5 gives 1.67, so 2.
  const Pixels shallow = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}};
  EXPECT_EQ(Line({0, 0}, {6, 2}), shallow);
  Pixels steep;
  // Swapping x and y mirrors the line, so the steep case must follow the same rounding as the
  // shallow one.
  for (auto [x, y] : shallow) steep.insert({y, x});
  EXPECT_EQ(Line({0, 0}, {2, 6}), steep);
  EXPECT_EQ(Line({6, 2}, {0, 0}), shallow);
}

TEST_F(CanvasTest, AnyLineIsAnUnbrokenWalkFromEndToEndAndItsReverseIsTheSame) {
  const BPoint ends[][2] = {{{3, 2}, {37, 9}},  {{37, 27}, {3, 2}},   {{20, 1}, {13, 28}},
                            {{1, 28}, {38, 1}}, {{10, 10}, {12, 29}}, {{0, 5}, {39, 6}}};
  for (const auto& end : ends) {
    Pixels forward = Line(end[0], end[1]);
    EXPECT_EQ(Line(end[1], end[0]), forward);
    int dx = std::abs(int(end[1].x - end[0].x)), dy = std::abs(int(end[1].y - end[0].y));
    // One pixel per step of the longer axis plus the starting one: from (3, 2) to (37, 9) that is
    // 34 + 1 = 35.
    ASSERT_EQ(int(forward.size()), std::max(dx, dy) + 1);
    EXPECT_TRUE(forward.count({int(end[0].x), int(end[0].y)}));
    EXPECT_TRUE(forward.count({int(end[1].x), int(end[1].y)}));
    // One pixel per step of the longer axis, each touching the one before.
    bool xMajor = dx >= dy;
    std::vector<std::pair<int, int>> walk(forward.begin(), forward.end());
    // The set is ordered by x first, which is not the walking order of a line that is longer in y,
    // so the pixels are sorted along the longer axis.
    std::sort(walk.begin(), walk.end(), [xMajor](auto a, auto b) {
      return xMajor ? a.first < b.first : a.second < b.second;
    });
    for (size_t i = 1; i < walk.size(); i++) {
      EXPECT_LE(std::abs(walk[i].first - walk[i - 1].first), 1);
      EXPECT_LE(std::abs(walk[i].second - walk[i - 1].second), 1);
    }
  }
}

TEST_F(CanvasTest, WideDiagonalLinesWidenEveryPixel) {
  for (float pen : {2.0f, 3.0f, 4.0f}) {
    // The square's offset to the left and up rounds down: pen 2 gives 0, pen 3 gives 1, and pen 4
    // gives 1, covering x - 1 to x + 2.
    const int w = int(pen), back = (w - 1) / 2;
    for (auto end : {std::pair<BPoint, BPoint>{{4, 3}, {30, 12}}, {{25, 2}, {14, 27}}}) {
      Pixels expected;
      // The thin line is drawn and read back first, then widened by hand; the wide line is drawn
      // afterwards on a cleared canvas.
      for (auto [x, y] : Line(end.first, end.second, 1)) {
        Pixels square = Box(x - back, y - back, x - back + w - 1, y - back + w - 1);
        expected.insert(square.begin(), square.end());
      }
      EXPECT_EQ(Line(end.first, end.second, pen), expected) << "pen " << pen;
    }
  }
}

TEST_F(CanvasTest, StrokeRectDrawsItsFourEdgesInThePen) {
  canvas.StrokeRect(BRect(2, 3, 8, 7), 1, kInk);
  EXPECT_EQ(Painted(canvas),
            Join({Box(2, 3, 8, 3), Box(2, 7, 8, 7), Box(2, 3, 2, 7), Box(8, 3, 8, 7)}));

  // A rect of zero width or height is still its line.
  Clear();
  canvas.StrokeRect(BRect(5, 2, 5, 9), 1, kInk);
  canvas.StrokeRect(BRect(10, 4, 20, 4), 1, kInk);
  EXPECT_EQ(Painted(canvas), Join({Box(5, 2, 5, 9), Box(10, 4, 20, 4)}));

  // The game's outline of a selected cell: pen 2 grows each edge right and down.
  Canvas board(100, 130);
  board.FillRect(BRect(0, 0, 99, 129), kBackground);
  board.StrokeRect(BRect(48, 96, 70, 118), 2, kInk);
  EXPECT_EQ(Painted(board), Join({Box(48, 96, 71, 97), Box(48, 118, 71, 119), Box(48, 96, 49, 119),
                                  Box(70, 96, 71, 119)}));
}

TEST_F(CanvasTest, FillRectIncludesBothEdgesAndIgnoresThePen) {
  canvas.FillRect(BRect(2, 3, 4, 5), kInk);
  EXPECT_EQ(Painted(canvas), Box(2, 3, 4, 5));
  Clear();
  // Each edge is rounded by itself: 1.4 to 1, 2.6 to 3, and both 3.6 and 4.4 to 4.
  canvas.FillRect(BRect(1.4f, 2.6f, 3.6f, 4.4f), kInk);
  EXPECT_EQ(Painted(canvas), Box(1, 3, 4, 4));
}

// Follows the origin and clip through two nested saves. Translations add up, each ClipTo is taken
// in the current origin and can only shrink the clip, and only Restore widens it again.
TEST_F(CanvasTest, OriginAndNestedClipsAreSavedAndRestored) {
  canvas.Save();
  canvas.Translate(10, 5);
  EXPECT_EQ(canvas.Origin(), BPoint(10, 5));
  canvas.FillRect(BRect(0, 0, 2, 2), kInk);
  EXPECT_EQ(Painted(canvas), Box(10, 5, 12, 7));

  // Clears through the moved origin, which reaches from (10, 5) to the far corner and so covers
  // the pixels just painted.
  Clear();
  canvas.ClipTo(BRect(0, 0, 9, 9));  // device 10..19, 5..14
  canvas.Save();
  // Adds to the earlier move, making the origin (15, 10) until the Restore below returns it to
  // (10, 5).
  canvas.Translate(5, 5);
  canvas.ClipTo(BRect(5, 0, 20, 20));  // device x 20..35: disjoint from the first clip
  EXPECT_FALSE(canvas.Clip().IsValid());
  canvas.FillRect(BRect(-100, -100, 100, 100), kInk);
  EXPECT_TRUE(Painted(canvas).empty());
  canvas.Restore();
  canvas.ClipTo(BRect(5, -3, 30, 30));  // device 15..19, 5..14
  // The clip is reported in device coordinates, whatever the origin.
  EXPECT_EQ(canvas.Clip(), BRect(15, 5, 19, 14));
  canvas.FillRect(BRect(-100, -100, 100, 100), kInk);
  canvas.StrokeLine(BPoint(-50, 2), BPoint(50, 2), 1, kInk);
  EXPECT_EQ(Painted(canvas), Box(15, 5, 19, 14));

  canvas.Restore();
  canvas.Restore();  // one too many: harmless
  EXPECT_EQ(canvas.Origin(), BPoint(0, 0));
  EXPECT_EQ(canvas.Clip(), BRect(0, 0, 39, 29));
}

// Huge, infinite, NaN and inverted values must either fill the clip or paint nothing. Converting a
// float that does not fit into an int is undefined in C++, so the canvas has to limit such values
// before it turns them into pixels.
TEST_F(CanvasTest, HostileCoordinatesNeverWriteOutsideTheClip) {
  canvas.ClipTo(BRect(5, 5, 34, 24));
  const Pixels clip = Box(5, 5, 34, 24);
  struct Case {
    const char* name;
    void (*draw)(Canvas&);
    bool paintsAll;  // fills the whole clip, or nothing at all
  } cases[] = {
      {"huge fill", [](Canvas& c) { c.FillRect(BRect(-1e30f, -1e30f, 1e30f, 1e30f), kInk); }, true},
      {"infinite fill", [](Canvas& c) { c.FillRect(BRect(-kInf, -kInf, kInf, kInf), kInk); }, true},
      {"huge pen",
       [](Canvas& c) {
         c.StrokeLine({0, 0}, {39, 29}, 1e9f, kInk);
       },
       true},
      {"huge rect pen", [](Canvas& c) { c.StrokeRect(BRect(0, 0, 39, 29), kInf, kInk); }, true},
      {"inverted fill", [](Canvas& c) { c.FillRect(BRect(30, 20, 10, 10), kInk); }, false},
      {"inverted stroke", [](Canvas& c) { c.StrokeRect(BRect(10, 20, 30, 10), 2, kInk); }, false},
      {"NaN fill", [](Canvas& c) { c.FillRect(BRect(kNaN, 0, 20, 20), kInk); }, false},
      {"NaN line",
       [](Canvas& c) {
         c.StrokeLine({kNaN, 3}, {20, 20}, 1, kInk);
       },
       false},
      {"far line",
       [](Canvas& c) {
         // Starts far to the right of and below the clip and moves further away, so even pen 3
         // cannot touch it.
         c.StrokeLine({1000, 1000}, {2000, 2500}, 3, kInk);
       },
       false},
      {"far negative", [](Canvas& c) { c.StrokeRect(BRect(-90, -90, -40, -40), 2, kInk); }, false},
  };
  for (const Case& c : cases) {
    // Wipes only the clip, so a pixel written outside it would stay and fail this comparison and
    // the following ones.
    Clear();
    c.draw(canvas);
    EXPECT_EQ(Painted(canvas), c.paintsAll ? clip : Pixels()) << c.name;
  }

  // Lines whose ends lie far away still land exactly where they cross the canvas.
  canvas.Resize(40, 30);  // back to the whole canvas as the clip
  EXPECT_EQ(Line({-1e6f, 5}, {1e6f, 5}), Box(0, 5, 39, 5));
  // Passes through (0, 0) at 45 degrees, so the canvas height ends it at (29, 29), although there
  // are 40 columns.
  EXPECT_EQ(Line({-1e9f, -1e9f}, {1e9f, 1e9f}), [] {
    Pixels diagonal;
    for (int i = 0; i < 30; i++) diagonal.insert({i, i});
    return diagonal;
  }());
  Pixels steep;
  // The line goes through the origin with x = y / 3, rounded: row 1 gives 0, row 2 gives 1 and row
  // 29 gives 10. A third never lands on a half, so no tie needs a rule.
  for (int y = 0; y < 30; y++) steep.insert({int(std::floor(y / 3.0 + 0.5)), y});
  EXPECT_EQ(Line({-1000, -3000}, {1000, 3000}), steep);
  EXPECT_EQ(Line({kNaN, kNaN}, {kInf, -kInf}), Pixels());

  // A NaN origin hides everything drawn after it.
  canvas.Translate(kNaN, 0);
  // No Clear comes before this, as it too would draw nothing at a NaN origin; the canvas is
  // already blank from the empty line above.
  canvas.FillRect(BRect(0, 0, 39, 29), kInk);
  EXPECT_TRUE(Painted(canvas).empty());
}

// Paints one picture twice, once freely and once limited to update rects, and compares pixel by
// pixel, so shapes cut by a rect's edge must come out the same as uncut ones.
TEST(CanvasUpdateRects, DrawingReachesOnlyTheRectsAndThereIsAsWithout) {
  // The same picture with and without rects: inside them the pixels agree, outside the
  // canvas keeps what it had.
  auto paint = [](Canvas& canvas) {
    canvas.FillRect(BRect(1, 1, 38, 18), kInk);
    canvas.StrokeLine(BPoint(0, 0), BPoint(39, 19), 3, make_color(0, 0, 255));
    canvas.StrokeRect(BRect(4, 4, 30, 15), 2, make_color(0, 255, 0));
    canvas.DrawString("Wq", 2, BPoint(6, 14), BFont(), make_color(255, 255, 255), kInk);
  };
  Canvas full(40, 20);
  full.FillRect(BRect(0, 0, 39, 19), kBackground);
  paint(full);
  // The first two rects overlap between 8 and 12 and the third runs past the canvas, so doubled
  // coverage and clipping at the border are both tried.
  const std::vector<BRect> rects = {BRect(2, 2, 12, 12), BRect(8, 8, 20, 16), BRect(35, 0, 60, 30)};
  Canvas part(40, 20);
  part.FillRect(BRect(0, 0, 39, 19), kBackground);
  // Set after the background fill, which would otherwise reach only the rects and leave the rest
  // without the colour compared below.
  part.SetUpdateRects(rects);
  paint(part);
  for (int y = 0; y < 20; y++) {
    for (int x = 0; x < 40; x++) {
      bool inside = false;
      for (const BRect& r : rects) inside = inside || r.Contains(BPoint(x, y));
      ASSERT_EQ(part.PixelAt(x, y), inside ? full.PixelAt(x, y) : kBackground) << x << ", " << y;
    }
  }

  // Rects that all miss the canvas leave nothing to draw in; none at all leave the clip alone.
  part.SetUpdateRects({BRect(50, 50, 60, 60)});
  part.FillRect(BRect(0, 0, 39, 19), kBackground);
  // Pixel (5, 5) lies in the first rect and still has its painted colour, which shows that the
  // fill was held back.
  EXPECT_NE(part.PixelAt(5, 5), kBackground);
  part.SetUpdateRects({});
  part.FillRect(BRect(0, 0, 39, 19), kBackground);
  EXPECT_EQ(part.PixelAt(5, 5), kBackground);
}

// A negative width becomes 0 while the height is kept. Reading a pixel outside the canvas gives
// all zeros, and a canvas without pixels cannot be saved.
TEST(CanvasSize, EmptyAndNegativeCanvasesDrawNothing) {
  Canvas empty(-5, 10);
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_EQ(empty.Height(), 10);
  empty.FillRect(BRect(0, 0, 10, 10), kInk);
  empty.StrokeLine({0, 0}, {9, 9}, 2, kInk);
  empty.StrokeRect(BRect(0, 0, 5, 5), 2, kInk);
  EXPECT_EQ(empty.PixelAt(0, 0), make_color(0, 0, 0, 0));
  EXPECT_FALSE(empty.SavePng("/tmp/never-written.png"));
}

// SwapPixels trades buffers with the caller, who gets the finished frame while the canvas draws on
// in the buffer it was given. That buffer must hold exactly width times height pixels, here 4 * 3
// = 12.
TEST(CanvasSize, SwappedPixelsGoOutWholeAndABufferOfTheWrongSizeEmptiesTheCanvas) {
  Canvas canvas(4, 3);
  canvas.FillRect(BRect(0, 0, 3, 2), kInk);
  std::vector<uint32> buffer(12, 0xFF000000u);
  canvas.SwapPixels(&buffer);
  // This is kInk packed as alpha, red, green, blue: FF, then 200 = C8, 100 = 64 and 50 = 32.
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xFFC86432u), 12) << "the painted frame";
  ASSERT_EQ(canvas.Width(), 4);
  canvas.FillRect(BRect(1, 1, 1, 1), kBackground);
  EXPECT_EQ(canvas.PixelAt(1, 1), kBackground);

  for (size_t size : {size_t(0), size_t(11), size_t(13)}) {
    Canvas other(4, 3);
    std::vector<uint32> wrong(size);
    other.SwapPixels(&wrong);
    // The caller still receives the canvas's own 12 pixels; it is the canvas that drops to 0 by 0,
    // as the buffer it took cannot match its size.
    EXPECT_EQ(wrong.size(), 12u) << size;
    EXPECT_EQ(other.Width(), 0) << size;
    EXPECT_EQ(other.Height(), 0) << size;
    other.FillRect(BRect(0, 0, 3, 2), kInk);  // draws nothing, and nowhere else
    EXPECT_EQ(other.PixelAt(0, 0), make_color(0, 0, 0, 0));
  }
}

TEST(CanvasSize, BorrowedPixelsAreDrawnIntoInPlaceAndCopiesShareThem) {
  // Declared before the canvases so that it is destroyed after them, since a borrowing canvas does
  // not keep the memory alive.
  std::vector<uint32> memory(5 * 4, 0xFF000000u);
  Canvas canvas;
  canvas.Borrow(memory.data(), 5, 4);
  ASSERT_EQ(canvas.Width(), 5);
  canvas.FillRect(BRect(1, 1, 2, 2), kInk);
  // Rows follow each other without a gap, so pixel (x, y) is at y * 5 + x: (1, 1) is element 6.
  EXPECT_EQ(memory[1 * 5 + 1], 0xFFC86432u);
  EXPECT_EQ(memory[0], 0xFF000000u);
  EXPECT_EQ(memory[3 * 5 + 3], 0xFF000000u);

  Canvas copy = canvas;  // borrows the same pixels
  copy.FillRect(BRect(4, 3, 4, 3), kInk);
  EXPECT_EQ(memory[3 * 5 + 4], 0xFFC86432u);
  Canvas moved = std::move(copy);
  // Moving takes the pixels along and leaves the source empty, so it can no longer draw into the
  // borrowed memory.
  EXPECT_EQ(copy.Width(), 0);
  EXPECT_EQ(moved.PixelAt(4, 3), kInk);

  canvas.Resize(5, 4);  // a buffer of its own again: the memory is left alone
  canvas.FillRect(BRect(0, 0, 4, 3), kBackground);
  EXPECT_EQ(memory[0], 0xFF000000u);
  Canvas owned = canvas;
  owned.FillRect(BRect(0, 0, 0, 0), kInk);
  EXPECT_EQ(canvas.PixelAt(0, 0), kBackground) << "a copy of an owning canvas has its own pixels";
}

// Names the file after the process so that parallel runs do not collide, and removes it even when
// a test fails midway.
class CanvasPngTest : public ::testing::Test {
protected:
  void TearDown() override { std::remove(path.c_str()); }
  std::string path = ::testing::TempDir() + "canvas_test_" + std::to_string(getpid()) + ".png";
};

TEST_F(CanvasPngTest, SavedFileReadsBackPixelForPixel) {
  Canvas canvas(37, 23);
  for (int y = 0; y < 23; y++)
    for (int x = 0; x < 37; x++)
      canvas.FillRect(BRect(x, y, x, y), make_color(uint8(x * 7), uint8(y * 11), uint8(x ^ y)));
  ASSERT_TRUE(canvas.SavePng(path.c_str()));

  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // Just enough for the PNG signature in 8 bytes, the first chunk's length and type in 8 more,
  // then width and height as 4 bytes each, highest byte first.
  unsigned char header[24] = {};
  ASSERT_EQ(std::fread(header, 1, sizeof header, file), sizeof header);
  std::fclose(file);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header), 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ((header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19], 37);
  EXPECT_EQ((header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23], 23);

  Canvas loaded;
  ASSERT_TRUE(loaded.LoadPng(path.c_str()));
  ASSERT_EQ(loaded.Width(), 37);
  ASSERT_EQ(loaded.Height(), 23);
  // Compares alpha as well as the colours, since whole pixels are matched, all 37 * 23 of them.
  EXPECT_TRUE(std::equal(canvas.Bits(), canvas.Bits() + 37 * 23, loaded.Bits()));
}

// A save or load that cannot work must report false without a crash: a missing directory, a
// directory as the target, a null path, a device that is full, and a file that is no PNG.
TEST_F(CanvasPngTest, FailuresReturnFalseAndLeaveNothingBehind) {
  Canvas canvas(8, 8);
  EXPECT_FALSE(canvas.SavePng("/nonexistent-directory/out.png"));
  EXPECT_FALSE(canvas.SavePng(::testing::TempDir().c_str()));  // a directory
  EXPECT_FALSE(canvas.SavePng(nullptr));
  if (access("/dev/full", W_OK) == 0) {
    EXPECT_FALSE(canvas.SavePng("/dev/full"));  // every write fails as on a full disk
    EXPECT_EQ(access("/dev/full", F_OK), 0);    // and the device is not removed
  }

  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("not a picture", file);
  std::fclose(file);
  // Paints before the failing loads, so the checks at the end show that they keep the old size and
  // the old pixels.
  canvas.FillRect(BRect(0, 0, 7, 7), kInk);
  EXPECT_FALSE(canvas.LoadPng(path.c_str()));
  EXPECT_FALSE(canvas.LoadPng("/nonexistent-directory/in.png"));
  EXPECT_EQ(canvas.Width(), 8);
  EXPECT_EQ(canvas.PixelAt(7, 7), kInk);
}

}  // namespace
