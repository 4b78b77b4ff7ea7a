// Window updates in headless pixels: fills, order, hiding, clipping, origins and drawing state.
#include <gtest/gtest.h>

#include "tests/toolkit/ViewProbe.h"
#include "toolkit/interface/BApplication.h"
#include "toolkit/display/DisplayBackend.h"
#include "toolkit/testing/HeadlessTesting.h"

using zv::testing::HeadlessApp;

namespace {

constexpr rgb_color kRed = {200, 0, 0, 255};
constexpr rgb_color kGreen = {0, 180, 0, 255};
constexpr rgb_color kBlue = {0, 0, 220, 255};
constexpr rgb_color kWhite = {255, 255, 255, 255};
constexpr rgb_color kBlack = {0, 0, 0, 255};

struct PixelCase {
  int x, y;
  rgb_color expected;
};

// EXPECT lets the loop go on after a mismatch, so one run reports each wrong pixel with its
// position and the colour found there.
void ExpectPixels(const HeadlessApp& app, const char* window, const std::vector<PixelCase>& cases) {
  for (const PixelCase& c : cases) {
    const rgb_color got = app.Pixel(window, c.x, c.y);
    EXPECT_EQ(got, c.expected) << "at " << c.x << "," << c.y << ": got " << int(got.red) << ","
                               << int(got.green) << "," << int(got.blue);
  }
}

}  // namespace

TEST(WindowUpdate, FrameIsTheContentAreaWithBothEdgesIncluded) {
  ProbeWindow* window = nullptr;
  HeadlessApp app([&] {
    window = new ProbeWindow(BRect(100, 100, 701, 426), "size");
    window->Hide();
    window->Show();  // hidden twice: one Show is not enough
  });
  EXPECT_FALSE(app.IsShown("size"));
  // Bounds start at zero, so the right edge is 701 - 100 = 601. Both edges count as pixels, which
  // makes the frame 602 wide and puts its last column at 601.
  EXPECT_EQ(window->Bounds(), BRect(0, 0, 601, 326));
  // This Show balances the remaining Hide. WaitIdle has to come before the frame is read, because
  // the update runs after the call.
  app.OnMain([&] { window->Show(); });
  app.WaitIdle();
  EXPECT_TRUE(app.IsShown("size"));
  const zv::testing::Frame frame = app.GetFrame("size");
  EXPECT_EQ(frame.width, 602);
  EXPECT_EQ(frame.height, 327);
  EXPECT_EQ(frame.At(601, 326), B_DEFAULT_VIEW_COLOR);
}

TEST(WindowUpdate, ViewColourFillsTheViewUnlessTransparent) {
  HeadlessApp app([] {
    auto* window = new ProbeWindow(BRect(0, 0, 39, 19), "fill");
    window->AddChild(new ProbeView(BRect(2, 3, 11, 8), "red", kRed));
    auto* clear = new ProbeView(BRect(20, 3, 29, 8), "clear", B_TRANSPARENT_COLOR);
    // A rectangle whose edges are equal covers one pixel. It shows at window (20,3), while its
    // neighbour (21,4) keeps the window's colour because a transparent view fills nothing.
    clear->fOnDraw = [](ProbeView* v) { v->FillRect(BRect(0, 0, 0, 0)); };  // black high colour
    window->AddChild(clear);
    window->Show();
  });
  ExpectPixels(app, "fill",
               {{2, 3, kRed},
                {11, 8, kRed},
                {1, 3, B_DEFAULT_VIEW_COLOR},
                {12, 8, B_DEFAULT_VIEW_COLOR},
                {11, 9, B_DEFAULT_VIEW_COLOR},
                {20, 3, kBlack},
                {21, 4, B_DEFAULT_VIEW_COLOR}});
}

TEST(WindowUpdate, SeveralInvalidatesMakeOneDraw) {
  ProbeView* view = nullptr;
  ProbeWindow* window = nullptr;
  HeadlessApp app([&] {
    window = new ProbeWindow(BRect(0, 0, 9, 9), "coalesce");
    view = new ProbeView(BRect(0, 0, 9, 9), "v", kRed);
    view->Invalidate();  // not in a window yet: nothing to do
    window->AddChild(view);
    window->Show();
  });
  // The count is read without a WaitIdle, so the first update must be over by the time the
  // HeadlessApp constructor returns. The other tests lean on this too.
  ASSERT_EQ(view->fDraws, 1);
  // Posting the work makes all four calls part of one message. The count inside the task must
  // still be 1, and the update after it adds a single draw.
  window->PostTask([&] {
    for (int i = 0; i < 3; i++) view->Invalidate();
    view->Invalidate(BRect(0, 0, 1, 1));
    EXPECT_EQ(view->fDraws, 1) << "Draw must wait until the message returns";
  });
  app.WaitIdle();
  EXPECT_EQ(view->fDraws, 2);

  // From another thread, with the window locked.
  ASSERT_TRUE(window->Lock());
  view->Invalidate();
  view->Invalidate();
  window->Unlock();
  app.WaitIdle();
  EXPECT_EQ(view->fDraws, 3);
}

TEST(WindowUpdate, InvalidateFromDrawDoesNotRepaintForEver) {
  ProbeView* view = nullptr;
  HeadlessApp app([&] {
    auto* window = new ProbeWindow(BRect(0, 0, 9, 9), "again");
    view = new ProbeView(BRect(0, 0, 9, 9), "v", kRed);
    // Each draw asks for another one. If that request were honoured the window would never become
    // idle, so the count must stay at 1.
    view->fOnDraw = [](ProbeView* v) { v->Invalidate(); };
    window->AddChild(view);
    window->Show();
  });
  EXPECT_EQ(view->fDraws, 1);
}

TEST(WindowUpdate, EachUpdateRepaintsAllOfTheBufferItPaintsInto) {
  // Frames change hands with the display: an update paints into the buffer of an earlier
  // frame, so nothing of that frame may show through.
  ProbeWindow* window = nullptr;
  ProbeView* view = nullptr;
  HeadlessApp app([&] {
    window = new ProbeWindow(BRect(0, 0, 11, 7), "buffers");
    view = new ProbeView(BRect(0, 0, 11, 7), "v", kRed);
    window->AddChild(view);
    window->Show();
  });
  // Neighbouring steps differ in colour, so a pixel left over from the frame before shows up. The
  // default view colour stands for hiding the view, which leaves the window's own background.
  const rgb_color steps[] = {kBlue, kRed, B_DEFAULT_VIEW_COLOR, kGreen};
  int64 presented = app.GetFrame("buffers").presented;
  for (rgb_color colour : steps) {
    // The colour is captured by value and the rest by reference, which holds because WaitIdle lets
    // the task finish before the next round.
    window->PostTask([&, colour] {
      if (colour == B_DEFAULT_VIEW_COLOR) {
        view->Hide();
      } else {
        view->Show();
        view->SetViewColor(colour);
        view->Invalidate();
      }
    });
    app.WaitIdle();
    const zv::testing::Frame frame = app.GetFrame("buffers");
    // Show, SetViewColor and Invalidate may each ask for an update, yet a step must present
    // exactly one frame.
    EXPECT_EQ(frame.presented, ++presented);
    ASSERT_EQ(frame.pixels.size(), 12u * 8u);
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 12; x++) ASSERT_EQ(frame.At(x, y), colour) << x << "," << y;
  }
}

TEST(WindowUpdate, InvalidatedRectsAloneArePaintedOverTheLastFrameAndPresented) {
  ProbeWindow* window = nullptr;
  ProbeView* left = nullptr;
  ProbeView* right = nullptr;
  // The draw hook reads this by reference. Changing it without repainting leaves old pixels in the
  // old colour, so the colour of a pixel tells which update painted it.
  rgb_color ink = kRed;
  HeadlessApp app([&] {
    window = new ProbeWindow(BRect(0, 0, 19, 9), "parts");
    left = new ProbeView(BRect(0, 0, 9, 9), "left", kWhite);
    right = new ProbeView(BRect(10, 0, 19, 9), "right", kWhite);
    right->fOnDraw = [&ink](ProbeView* v) {
      v->SetHighColor(ink);
      // The hook fills the whole view each time. Only clipping to the invalidated parts keeps the
      // rest of the last frame from changing.
      v->FillRect(v->Bounds());
    };
    window->AddChild(left);
    window->AddChild(right);
    window->Show();
  });
  EXPECT_EQ(app.GetFrame("parts").At(15, 5), kRed);

  // Two parts of the right view, in its coordinates; the left one is not under them.
  window->PostTask([&] {
    ink = kBlue;
    // The right view starts at window column 10, so columns 1 to 2 become 11 to 12, and 5 to 9
    // become 15 to 19. The two parts do not touch and are reported as two rectangles.
    right->Invalidate(BRect(1, 1, 2, 2));
    right->Invalidate(BRect(5, 6, 9, 9));
  });
  app.WaitIdle();
  zv::testing::Frame frame = app.GetFrame("parts");
  EXPECT_EQ(frame.changed, (std::vector<BRect>{BRect(11, 1, 12, 2), BRect(15, 6, 19, 9)}));
  for (int y = 0; y < 10; y++) {
    for (int x = 0; x < 20; x++) {
      const bool part = (x >= 11 && x <= 12 && y >= 1 && y <= 2) || (x >= 15 && y >= 6);
      ASSERT_EQ(frame.At(x, y), part ? kBlue : x < 10 ? kWhite : kRed) << x << "," << y;
    }
  }
  EXPECT_EQ(left->fDraws, 1) << "drawn though nothing of it was to be painted";
  EXPECT_EQ(right->fDraws, 2);

  // A part outside the window paints nothing of it; the whole window is painted whole.
  window->PostTask([&] {
    ink = kGreen;
    // Columns 20 to 30 of the view are 30 to 40 of a window that ends at 19. Nothing is left after
    // clipping, so no frame is presented and no Draw is called.
    right->Invalidate(BRect(20, 0, 30, 9));
  });
  app.WaitIdle();
  EXPECT_EQ(app.GetFrame("parts").presented, frame.presented);
  EXPECT_EQ(right->fDraws, 2);
  window->PostTask([&] { window->Invalidate(); });
  app.WaitIdle();
  frame = app.GetFrame("parts");
  // Invalidating the window reports one rectangle for all of it, and the ink set in the earlier
  // task now appears.
  EXPECT_EQ(frame.changed, std::vector<BRect>{window->Bounds()});
  EXPECT_EQ(frame.At(10, 0), kGreen);
  EXPECT_EQ(frame.At(19, 9), kGreen);
}

TEST(WindowUpdate, ADisplayThatLostThePictureGetsANewOne) {
  ProbeView* view = nullptr;
  ProbeWindow* window = nullptr;
  HeadlessApp app([&] {
    window = new ProbeWindow(BRect(0, 0, 9, 9), "lost");
    view = new ProbeView(BRect(0, 0, 9, 9), "v", kRed);
    window->AddChild(view);
    window->Show();
  });
  ASSERT_EQ(view->fDraws, 1);
  // The view itself is not invalidated here: the message alone must make the window paint its
  // contents again.
  BMessage lost(kMsgRedrawWindow);
  window->PostMessage(&lost);
  app.WaitIdle();
  EXPECT_EQ(view->fDraws, 2);
}

TEST(WindowUpdate, ParentsBeforeChildrenInAddChildOrder) {
  HookLog log;
  HeadlessApp app([&] {
    auto* window = new ProbeWindow(BRect(0, 0, 29, 19), "order");
    auto* a = new ProbeView(BRect(0, 0, 19, 19), "A", kRed, &log);
    auto* a1 = new ProbeView(BRect(2, 2, 11, 11), "A1", kGreen, &log);
    a1->AddChild(new ProbeView(BRect(1, 1, 3, 3), "A1x", kWhite, &log));
    a->AddChild(a1);
    a->AddChild(new ProbeView(BRect(6, 6, 15, 15), "A2", kBlue, &log));
    // The second argument places A0 before A1, although it is added last. Drawing follows the
    // order of the child list, not the order of the calls.
    a->AddChild(new ProbeView(BRect(0, 0, 1, 1), "A0", kWhite, &log), a1);
    window->AddChild(a);
    window->AddChild(new ProbeView(BRect(15, 0, 29, 19), "B", kGreen, &log));
    window->Show();
  });
  EXPECT_EQ(log, (HookLog{"draw A", "draw A0", "draw A1", "draw A1x", "draw A2", "draw B"}));
  // A2 was added after A1 and covers it where they meet; B covers A.
  ExpectPixels(app, "order",
               {{7, 7, kBlue}, {8, 4, kGreen}, {5, 5, kWhite}, {16, 10, kGreen}, {1, 15, kRed}});
}

TEST(WindowUpdate, HiddenViewsAndTheirChildrenAreSkipped) {
  ProbeWindow* window = nullptr;
  ProbeView* parent = nullptr;
  ProbeView* child = nullptr;
  HeadlessApp app([&] {
    window = new ProbeWindow(BRect(0, 0, 19, 9), "hide");
    parent = new ProbeView(BRect(0, 0, 9, 9), "parent", kRed);
    child = new ProbeView(BRect(2, 2, 5, 5), "child", kBlue);
    parent->AddChild(child);
    window->AddChild(parent);
    parent->Hide();
    parent->Hide();
    window->Show();
  });
  auto drawn = [&] { return std::make_pair(parent->fDraws, child->fDraws); };
  EXPECT_EQ(drawn(), std::make_pair(0, 0));
  // The child was never hidden itself; IsHidden also answers for its parents.
  EXPECT_TRUE(child->IsHidden());
  EXPECT_EQ(app.Pixel("hide", 3, 3), B_DEFAULT_VIEW_COLOR);

  window->PostTask([&] { parent->Show(); });
  app.WaitIdle();
  EXPECT_EQ(drawn(), std::make_pair(0, 0)) << "hidden twice needs two Shows";
  EXPECT_EQ(app.Pixel("hide", 3, 3), B_DEFAULT_VIEW_COLOR);

  window->PostTask([&] {
    // One Hide is still open, so the first call makes the parent visible and the second is
    // surplus. The single Hide in the next task must then be enough to hide it again.
    parent->Show();
    parent->Show();  // a Show too many is not banked for a later Hide
    child->Hide();
  });
  app.WaitIdle();
  EXPECT_EQ(drawn(), std::make_pair(1, 0));
  // The child is hidden alone, so its area at (3,3) shows the parent's red.
  ExpectPixels(app, "hide", {{3, 3, kRed}, {0, 0, kRed}});

  window->PostTask([&] {
    // Showing the child while its parent becomes hidden draws neither of them, and the counts stay
    // as they were.
    child->Show();
    parent->Hide();
  });
  app.WaitIdle();
  EXPECT_TRUE(parent->IsHidden());
  EXPECT_EQ(drawn(), std::make_pair(1, 0));
  EXPECT_EQ(app.Pixel("hide", 3, 3), B_DEFAULT_VIEW_COLOR);
}

TEST(WindowUpdate, ChildIsClippedToItsParentAndTheWindow) {
  HeadlessApp app([] {
    auto* window = new ProbeWindow(BRect(0, 0, 19, 19), "clip");
    auto* parent = new ProbeView(BRect(5, 5, 14, 14), "parent", kRed);
    // Reaches past the parent on every side and past the window on two.
    auto* child = new ProbeView(BRect(-10, -10, 30, 30), "child", kBlue);
    child->fOnDraw = [](ProbeView* v) {
      v->SetHighColor(kGreen);
      v->StrokeLine(BPoint(0, 0), BPoint(40, 40));
    };
    parent->AddChild(child);
    window->AddChild(parent);
    auto* edge = new ProbeView(BRect(15, 15, 40, 40), "edge", kWhite);
    window->AddChild(edge);
    window->Show();
  });
  // The child's diagonal runs through window (5,5)..(14,14) only.
  ExpectPixels(app, "clip",
               {{5, 5, kGreen},
                {14, 14, kGreen},
                {6, 5, kBlue},
                {14, 5, kBlue},
                {4, 4, B_DEFAULT_VIEW_COLOR},
                {15, 14, B_DEFAULT_VIEW_COLOR},
                {19, 19, kWhite}});
  EXPECT_EQ(app.GetFrame("clip").width, 20);
}

TEST(WindowUpdate, ViewCoordinatesStartAtTheFrameOrigin) {
  ProbeView* inner = nullptr;
  HeadlessApp app([&] {
    auto* window = new ProbeWindow(BRect(0, 0, 29, 29), "origin");
    auto* outer = new ProbeView(BRect(10, 10, 25, 25), "outer", kRed);
    inner = new ProbeView(BRect(5, 3, 12, 12), "inner", kBlue);
    inner->fOnDraw = [](ProbeView* v) {
      v->SetHighColor(kWhite);
      v->FillRect(BRect(0, 0, 0, 0));
      v->FillRect(
          BRect(v->Bounds().right, v->Bounds().bottom, v->Bounds().right, v->Bounds().bottom));
    };
    outer->AddChild(inner);
    window->AddChild(outer);
    window->Show();
  });
  // Widths come from the frame: 12 - 5 = 7 and 12 - 3 = 9. The origin adds up through the parents
  // to (10 + 5, 10 + 3) = (15,13), so the bottom right pixel is (22,22).
  EXPECT_EQ(inner->Bounds(), BRect(0, 0, 7, 9));
  EXPECT_EQ(inner->ConvertToWindow(BPoint(0, 0)), BPoint(15, 13));
  EXPECT_EQ(inner->ConvertFromWindow(BRect(15, 13, 16, 14)), BRect(0, 0, 1, 1));
  // Conversion to the parent adds only the view's own offset, (5,3), and leaves out the parent's.
  EXPECT_EQ(inner->ConvertToParent(BPoint(1, 1)), BPoint(6, 4));
  ExpectPixels(app, "origin",
               {{15, 13, kWhite}, {22, 22, kWhite}, {16, 13, kBlue}, {14, 13, kRed}});
}

TEST(WindowUpdate, DrawingStateLastsFromOneUpdateToTheNext) {
  ProbeWindow* window = nullptr;
  ProbeView* view = nullptr;
  BPoint penAtSecondDraw;
  float penSizeAtSecondDraw = 0;
  HeadlessApp app([&] {
    window = new ProbeWindow(BRect(0, 0, 79, 29), "state");
    view = new ProbeView(BRect(0, 0, 79, 29), "v", kWhite);
    view->fOnDraw = [&](ProbeView* v) {
      // The count is already 1 when the hook runs for the first time. That draw only sets up the
      // state, and the second must find it without setting anything.
      if (v->fDraws == 1) {
        v->SetHighColor(kBlue);
        v->SetLowColor(kGreen);
        v->SetPenSize(2);
        v->MovePenTo(4, 20);
        v->DrawString("Hi");
        return;
      }
      // The pen is read before StrokeLine, so that later drawing cannot affect the value compared.
      penAtSecondDraw = v->PenLocation();
      penSizeAtSecondDraw = v->PenSize();
      v->FillRect(BRect(70, 0, 71, 1));               // high colour
      v->FillRect(BRect(74, 0, 75, 1), B_SOLID_LOW);  // low colour
      // At pen size 2 the line at column 60 covers 60 and 61, which is why 59 and 62 must stay
      // white.
      v->StrokeLine(BPoint(60, 10), BPoint(60, 12));  // pen size 2 widens to the right
    };
    window->AddChild(view);
    window->Show();
  });
  window->PostTask([&] { view->Invalidate(); });
  app.WaitIdle();
  ASSERT_EQ(view->fDraws, 2);
  // DrawString moves the pen along by the width of the text, from 4 on the same baseline.
  EXPECT_EQ(penAtSecondDraw, BPoint(4 + view->StringWidth("Hi"), 20));
  EXPECT_EQ(penSizeAtSecondDraw, 2);
  ExpectPixels(app, "state",
               {{70, 0, kBlue},
                {75, 1, kGreen},
                {60, 11, kBlue},
                {61, 11, kBlue},
                {59, 11, kWhite},
                {62, 11, kWhite}});
}

TEST(WindowUpdate, TextSitsOnTheBaselineInTheHighColour) {
  HeadlessApp app([] {
    auto* window = new ProbeWindow(BRect(0, 0, 59, 29), "text");
    auto* view = new ProbeView(BRect(0, 0, 59, 29), "v", kWhite);
    view->fOnDraw = [](ProbeView* v) {
      v->SetHighColor(kBlack);
      v->SetLowColor(kWhite);
      v->DrawChar('H', BPoint(10, 20));
    };
    window->AddChild(view);
    window->Show();
  });
  const zv::testing::Frame frame = app.GetFrame("text");
  BFont font;
  // The width is measured with a default font, which has to match the one the view draws with. A
  // width of zero would make the bounds below meaningless, so the test stops there.
  const int width = int(font.StringWidth("H"));
  ASSERT_GT(width, 0);
  int ink = 0;
  int solid = 0;
  for (int y = 0; y < frame.height; y++) {
    for (int x = 0; x < frame.width; x++) {
      // Pixels that are not white count as ink, including the blended ones at a glyph's edge. Only
      // those equal to the high colour count as solid.
      if (frame.At(x, y) == kWhite) continue;
      ++ink;
      solid += frame.At(x, y) == kBlack ? 1 : 0;
      // Above the baseline, right of the pen, within the advance.
      EXPECT_TRUE(x >= 10 && x < 10 + width && y <= 20 && y > 20 - 16)
          << "ink at " << x << "," << y;
    }
  }
  // Without this the loop would pass on a window where no text was drawn.
  EXPECT_GT(ink, 10);
  EXPECT_GT(solid, 0);  // where a glyph covers a pixel fully it is the high colour itself
}

TEST(ViewState, SetFontTakesWhatTheMaskSays) {
  // The view is never added to a window, so its state must be readable and settable without one.
  BView view(BRect(0, 0, 9, 9), "font", B_FOLLOW_NONE, 0);
  BFont font;
  view.GetFont(&font);
  EXPECT_EQ(font, *be_plain_font);
  EXPECT_EQ(view.HighColor(), kBlack);
  EXPECT_EQ(view.LowColor(), kWhite);
  EXPECT_EQ(view.ViewColor(), B_DEFAULT_VIEW_COLOR);
  EXPECT_EQ(view.PenSize(), 1);

  view.SetFontSize(30);
  // The mask takes family and style only, so the size of 30 set just before survives.
  view.SetFont(be_bold_font, B_FONT_FAMILY_AND_STYLE);
  view.GetFont(&font);
  EXPECT_TRUE(font.IsBold());
  EXPECT_EQ(font.Size(), 30);

  view.SetFont(be_plain_font);  // B_FONT_ALL: the font's own size too
  view.GetFont(&font);
  EXPECT_EQ(font, *be_plain_font);

  const BFont big(BFont::kBold, 40);
  // Here only the size is taken: the font is bold at 40, but the view stays plain.
  view.SetFont(&big, B_FONT_SIZE);
  view.GetFont(&font);
  EXPECT_FALSE(font.IsBold());
  EXPECT_EQ(font.Size(), 40);
}
