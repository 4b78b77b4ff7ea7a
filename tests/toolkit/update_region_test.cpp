// The update region: parts that make a rectangle join, covered parts go, and many become one.
#include "toolkit/support/UpdateRegion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(UpdateRegion, JoinsWhatMakesARectangleAndDropsWhatIsCovered) {
  struct Case {
    const char* name;
    std::vector<BRect> added;
    std::vector<BRect> rects;
  };
  // Edges are inclusive, so rectangles touch when one starts a pixel after the other ends: 0 to 23
  // and 24 to 47 join into 0 to 47, while a start at 25 leaves row 24 uncovered.
  const Case cases[] = {
      {"nothing", {}, {}},
      {"an invalid rectangle adds nothing", {BRect()}, {}},
      {"whole pixels around a fraction", {BRect(0.5f, 1.2f, 3.5f, 4)}, {BRect(0, 1, 4, 4)}},
      {"cells one above the other",
       {BRect(0, 0, 23, 23), BRect(0, 24, 23, 47)},
       {BRect(0, 0, 23, 47)}},
      {"columns side by side", {BRect(0, 0, 23, 47), BRect(24, 0, 47, 47)}, {BRect(0, 0, 47, 47)}},
      {"a gap keeps them apart",
       {BRect(0, 0, 23, 23), BRect(0, 25, 23, 47)},
       {BRect(0, 0, 23, 23), BRect(0, 25, 23, 47)}},
      {"other heights stay apart",
       {BRect(0, 0, 23, 23), BRect(24, 0, 47, 47)},
       {BRect(0, 0, 23, 23), BRect(24, 0, 47, 47)}},
      {"inside one already there",
       {BRect(0, 0, 50, 50), BRect(10, 10, 20, 20)},
       {BRect(0, 0, 50, 50)}},
      {"around those already there",
       {BRect(10, 10, 20, 20), BRect(30, 0, 31, 1), BRect(0, 0, 50, 50)},
       {BRect(0, 0, 50, 50)}},
      {"a join that makes another",
       {BRect(0, 0, 9, 9), BRect(0, 20, 9, 29), BRect(0, 10, 9, 19)},
       {BRect(0, 0, 9, 29)}},
  };
  for (const Case& c : cases) {
    UpdateRegion region;
    for (const BRect& r : c.added) region.Include(r);
    // The vectors are compared in order, so the cases fix the sequence of the rectangles as well
    // as their extent.
    EXPECT_EQ(region.Rects(), c.rects) << c.name;
    EXPECT_EQ(region.IsEmpty(), c.rects.empty()) << c.name;
  }
}

TEST(UpdateRegion, PastItsLimitTheRegionIsTheRectangleAroundItAll) {
  UpdateRegion region;
  // One more than the limit forces the collapse. Rectangle i covers columns 10i to 10i+1 on row i,
  // so no two touch or share a row and none can join earlier.
  const size_t count = UpdateRegion::kMaxRects + 1;
  for (size_t i = 0; i < count; i++)
    region.Include(BRect(float(i * 10), float(i), float(i * 10 + 1), float(i)));
  ASSERT_EQ(region.Rects().size(), 1u);
  // The last rectangle has i = count - 1, which gives the right and bottom edges.
  EXPECT_EQ(region.Frame(), BRect(0, 0, float((count - 1) * 10 + 1), float(count - 1)));
  region.MakeEmpty();
  EXPECT_TRUE(region.IsEmpty());
  // An empty region has no extent, so its frame must be invalid and not a single pixel at the
  // origin.
  EXPECT_FALSE(region.Frame().IsValid());
}

}  // namespace
