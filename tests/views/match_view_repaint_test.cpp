// A press repaints and presents only what it changed, and the result is the full repaint's.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/views/BoardWindow.h"

namespace {

using zv::testing::Frame;

constexpr long kFramePixels = 602L * 327L;

long PresentedPixels(const Frame& frame) {
  if (frame.changed.empty()) return kFramePixels;
  long area = 0;
  for (const BRect& r : frame.changed) area += long(r.IntegerWidth() + 1) * (r.IntegerHeight() + 1);
  return area;
}

// The first pixel where two frames differ, as "x, y", or empty.
std::string FirstDifference(const Frame& a, const Frame& b) {
  if (a.width != b.width || a.height != b.height) return "the sizes";
  for (int y = 0; y < a.height; y++)
    for (int x = 0; x < a.width; x++)
      if (a.At(x, y) != b.At(x, y)) return std::to_string(x) + ", " + std::to_string(y);
  return "";
}

int Lines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

// Random games on random boards: after every press the window's frame, painted over the last
// one where the press changed it, equals a repaint of everything, pixel for pixel.
TEST_F(BoardViewTest, EachPressOfARandomGamePaintsWhatAFullRepaintWould) {
  std::mt19937 random(12);
  int selects = 0, drops = 0, removals = 0;
  for (int game = 0; game < 3; game++) {
    Rows rows(12, std::string(25, 'A'));
    for (std::string& row : rows)
      for (char& cell : row) cell = char('A' + random() % (game == 0 ? 5 : 3));
    Load(rows);
    for (int step = 0; step < 120; step++) {
      const bool wasShown = Read<bool>([](MatchView& v) { return v.fHilighted; });
      const int64 score = Read<int32>([](MatchView& v) { return v.fTotalScore; });
      // Mostly presses on the board, now and then one beside or under it; a group shown is
      // mostly taken.
      BPoint where(float(random() % 602), float(random() % (random() % 8 ? 288 : 307)));
      if (wasShown && random() % 4 != 0) {
        const std::vector<BPoint> marked = Read<std::vector<BPoint>>([](MatchView& v) {
          std::vector<BPoint> cells;
          for (int c = 1; c <= 25; c++)
            for (int r = 1; r <= 12; r++)
              if (v.fSelectList[c][r] > 0) cells.push_back(Cell(c, r));
          return cells;
        });
        where = marked[random() % marked.size()];
      }
      const int64 before = Presented();
      const std::string printed = Press(where);
      const Frame partial = Shown();
      const bool shown = Read<bool>([](MatchView& v) { return v.fHilighted; });
      const int count = Read<int32>([](MatchView& v) { return v.fSelectCount; });
      const bool removed = Read<int32>([](MatchView& v) { return v.fTotalScore; }) != score;
      SCOPED_TRACE("game " + std::to_string(game) + ", step " + std::to_string(step) + " at " +
                   std::to_string(int(where.x)) + ", " + std::to_string(int(where.y)));
      if (!wasShown && !shown) {
        EXPECT_EQ(partial.presented, before) << "nothing changed, nothing presented";
        continue;
      }
      ASSERT_EQ(partial.presented, before + 1) << "one update for the press";
      ASSERT_LT(PresentedPixels(partial), kFramePixels) << "the whole frame presented again";
      // The trace: the press, then each outlined cell once for the one repaint.
      EXPECT_EQ(Lines(printed), 1 + (shown ? count : 0)) << printed;
      if (removed) {
        removals++;
      } else {
        (shown ? selects : drops)++;
        EXPECT_LT(PresentedPixels(partial), kFramePixels / 2);
      }

      ::testing::internal::CaptureStdout();
      OnWindow([](MatchView&) {});  // everything, as the first frame is painted
      ::testing::internal::GetCapturedStdout();
      const Frame full = Shown();
      ASSERT_EQ(PresentedPixels(full), kFramePixels);
      ASSERT_EQ(FirstDifference(partial, full), "") << "differs from the full repaint";
    }
  }
  // The games went through every kind of press.
  EXPECT_GT(selects, 20);
  EXPECT_GT(drops, 5);
  EXPECT_GT(removals, 20);
}

}  // namespace
