// The board view's painting, checked on the pixels of the window's frame.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/views/BoardWindow.h"
#include "toolkit/drawing/BFont.h"
#include "toolkit/drawing/Canvas.h"

namespace {

using zv::testing::Frame;

constexpr rgb_color kViewColor = {230, 230, 230, 255};
constexpr rgb_color kOutline = {30, 30, 30, 255};
constexpr rgb_color kWhite = {255, 255, 255, 255};
constexpr rgb_color kFills[6] = {
    kViewColor,        {240, 0, 50, 255},   {0, 50, 240, 255},
    {0, 200, 50, 255}, {163, 56, 208, 255}, {240, 138, 40, 255},
};

rgb_color Grey(int level) { return make_color(uint8(level), uint8(level), uint8(level)); }

// A board with one piece, in the form LoadBoard takes.
Rows OnePiece(char letter, int column, int row) {
  Rows rows(12, "");
  rows[size_t(row - 1)] = std::string(size_t(column - 1), '.') + letter;
  return rows;
}

// The bevel rings' colour at (dx, dy) of a square, or nothing inside them. Lit from the top
// left; the dark lines are drawn last and take the top-right and bottom-left corners.
bool RingColor(int dx, int dy, rgb_color* color) {
  if (dx == 23 || dy == 23) return *color = Grey(170), true;
  if (dx == 0 || dy == 0) return *color = Grey(255), true;
  if (dx == 22 || dy == 22) return *color = Grey(190), true;
  if (dx == 1 || dy == 1) return *color = Grey(220), true;
  return false;
}

// What the fill of a piece looks like: its colour with the letter drawn as the kit draws text.
Canvas FillWithLetter(char letter, rgb_color fill) {
  Canvas canvas(24, 24);
  canvas.FillRect(BRect(0, 0, 23, 23), fill);
  const char text[2] = {letter, 0};
  canvas.DrawString(text, 1, BPoint(5, 13), BFont(), kWhite, fill);
  return canvas;
}

TEST_F(BoardViewTest, PiecesAreBevelledFilledAndLettered) {
  struct Case {
    char letter;
    int column;
    int row;
  };
  for (const Case& c :
       std::vector<Case>{{'C', 1, 1}, {'A', 25, 12}, {'B', 7, 3}, {'D', 2, 9}, {'E', 14, 6}}) {
    SCOPED_TRACE(std::string(1, c.letter) + " at " + std::to_string(c.column) + ", " +
                 std::to_string(c.row));
    Load(OnePiece(c.letter, c.column, c.row));
    const Frame frame = Shown();
    const rgb_color fill = kFills[c.letter - 'A' + 1];
    const Canvas letter = FillWithLetter(c.letter, fill);
    const int x = (c.column - 1) * 24;
    const int y = (c.row - 1) * 24;
    int inked = 0;
    int leftmost = 24;
    int lowest = -1;
    for (int dy = 0; dy < 24; dy++) {
      for (int dx = 0; dx < 24; dx++) {
        const rgb_color shown = ViewPixel(frame, x + dx, y + dy);
        rgb_color ring;
        if (RingColor(dx, dy, &ring)) {
          ASSERT_EQ(shown, ring) << "bevel at " << dx << ", " << dy;
          continue;
        }
        ASSERT_EQ(shown, letter.PixelAt(dx, dy)) << "fill at " << dx << ", " << dy;
        if (shown != fill) {
          inked++;
          leftmost = std::min(leftmost, dx);
          lowest = std::max(lowest, dy);
        }
      }
    }
    // The letter stands on its baseline at y + 13 and starts at x + 5, give or take its
    // side bearing.
    EXPECT_GT(inked, 15);
    EXPECT_EQ(lowest, 12);
    EXPECT_GE(leftmost, 5);
    EXPECT_LE(leftmost, 7);
    // Around the square only the view colour shows.
    EXPECT_EQ(ViewPixel(frame, x + 24, y + 5), kViewColor);
    EXPECT_EQ(ViewPixel(frame, x + 5, y + 24), kViewColor);
  }
}

TEST_F(BoardViewTest, AFullBoardCoversItsAreaWithoutGaps) {
  Load(Filled({}));
  const Frame frame = Shown();
  for (int y = 0; y <= 287; y++)
    for (int x = 0; x <= 599; x++) ASSERT_NE(ViewPixel(frame, x, y), kViewColor) << x << ", " << y;
  // The last square, and the margin right of the board and the gap under it.
  EXPECT_EQ(ViewPixel(frame, 576, 264), kWhite);
  EXPECT_EQ(ViewPixel(frame, 599, 287), Grey(170));
  for (int y = 0; y <= 287; y += 7) {
    EXPECT_EQ(ViewPixel(frame, 600, y), kViewColor);
    EXPECT_EQ(ViewPixel(frame, 601, y), kViewColor);
  }
  for (int x = 0; x <= 601; x += 7) {
    EXPECT_EQ(ViewPixel(frame, x, 288), kViewColor);
    EXPECT_EQ(ViewPixel(frame, x, 289), kViewColor);
  }
}

TEST_F(BoardViewTest, TheSelectedGroupIsOutlinedOnEveryRepaint) {
  Rows rows = OnePiece('A', 3, 5);
  rows[5] = "..AB";  // a second A under the first, and a B beside it outside the group
  Load(rows);
  const std::string outline = "3,  5,  72\n3,  6,  72\n";
  EXPECT_EQ(Press(Cell(3, 5)), "Mouse Point 3, 5\n" + outline);

  const Frame frame = Shown();
  for (int row : {5, 6}) {
    const int x = 48;
    const int y = (row - 1) * 24;
    // (48, 96)-(70, 118) with pen size 2 covers the square's two outer rings of pixels.
    for (int dy = 0; dy < 24; dy++) {
      for (int dx = 0; dx < 24; dx++) {
        const bool edge = dx < 2 || dy < 2 || dx > 21 || dy > 21;
        if (edge) {
          ASSERT_EQ(ViewPixel(frame, x + dx, y + dy), kOutline) << dx << ", " << dy;
        }
      }
    }
    EXPECT_EQ(ViewPixel(frame, x + 3, y + 20), kFills[1]);
  }
  EXPECT_EQ(ViewPixel(frame, 72, 120), kWhite) << "the B keeps its bevel";
  EXPECT_EQ(ViewPixel(frame, 47, 96), kViewColor);
  EXPECT_EQ(ViewPixel(frame, 48, 144), kViewColor);

  // Any later repaint outlines, and prints, the same cells again; the pen is back at 1.
  ::testing::internal::CaptureStdout();
  OnWindow([](MatchView&) {});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), outline);
  EXPECT_EQ(Read<float>([](MatchView& v) { return v.PenSize(); }), 1.0f);
}

TEST_F(BoardViewTest, WithoutSelectionNothingIsOutlinedOrPrinted) {
  Load(Filled({"AA"}, 1, 12));
  ::testing::internal::CaptureStdout();
  OnWindow([](MatchView&) {});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  const Frame frame = Shown();
  for (int y = 0; y <= 287; y++)
    for (int x = 0; x <= 599; x++) ASSERT_NE(ViewPixel(frame, x, y), kOutline) << x << ", " << y;
  EXPECT_EQ(Read<float>([](MatchView& v) { return v.PenSize(); }), 1.0f);
}

// The points line as it must look for `text`: frame, 15 greys, and the text at (15, 301).
void ExpectPointsLine(const Frame& frame, const std::string& text) {
  Canvas expected(602, 17);
  expected.FillRect(BRect(0, 0, 601, 16), kViewColor);
  expected.StrokeRect(BRect(0, 0, 600, 16), 1, Grey(100));
  for (int i = 1; i <= 15; i++)
    expected.StrokeLine(BPoint(1, i), BPoint(599, i), 1, Grey(255 - i * (i - 1) / 2));
  expected.DrawString(text.c_str(), text.size(), BPoint(15, 11), BFont(), Grey(0), Grey(235));
  for (int y = 0; y <= 16; y++)
    for (int x = 0; x <= 601; x++)
      ASSERT_EQ(ViewPixel(frame, x, 290 + y), expected.PixelAt(x, y)) << x << ", " << 290 + y;
}

TEST_F(BoardViewTest, ThePointsLineIsAShadedStripWithItsText) {
  Load(Filled({"AAA", "BB"}, 1, 11));
  const std::string start = "Current play: 0  Points: 0                       Total: 0";
  EXPECT_EQ(std::string(Read<BString>([](MatchView& v) { return v.PointsText(); }).String()),
            start);
  const Frame frame = Shown();
  ExpectPointsLine(frame, start);
  // The greys run 255, 254, 252 ... 150, and the bottom edge is the last row the window shows.
  EXPECT_EQ(ViewPixel(frame, 300, 291), Grey(255));
  EXPECT_EQ(ViewPixel(frame, 599, 305), Grey(150));
  EXPECT_EQ(ViewPixel(frame, 600, 306), Grey(100));
  EXPECT_EQ(frame.height, 327);
  int dark = 0;
  for (int x = 15; x < 300; x++)
    for (int y = 291; y <= 305; y++) dark += ViewPixel(frame, x, y).red < 100;
  EXPECT_GT(dark, 50) << "the text is drawn";
}

TEST_F(BoardViewTest, ThePointsTextFollowsTheSelectionAndTheTotal) {
  Load(Filled({"AAA", "BB"}, 1, 11));
  OnWindow([](MatchView& v) { v.fTotalScore = 42; });
  Press(Cell(2, 11));
  const std::string selected = "Current play: 3  Points: 6                       Total: 42";
  EXPECT_EQ(std::string(Read<BString>([](MatchView& v) { return v.PointsText(); }).String()),
            selected);
  ExpectPointsLine(Shown(), selected);

  // After the move the count and points read 0, though the engine still holds the count.
  Press(Cell(1, 11));
  EXPECT_EQ(Read<int32>([](MatchView& v) { return v.fSelectCount; }), 3);
  const std::string after = "Current play: 0  Points: 0                       Total: 48";
  EXPECT_EQ(std::string(Read<BString>([](MatchView& v) { return v.PointsText(); }).String()),
            after);
  ExpectPointsLine(Shown(), after);
}

}  // namespace
