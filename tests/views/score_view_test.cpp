// The high-score view in a window: which controls each display leaves shown, and what it paints.
#include <gtest/gtest.h>

#include <functional>

#include "tests/views/ScoreFiles.h"
#include "toolkit/interface/BButton.h"
#include "toolkit/drawing/BFont.h"
#include "toolkit/interface/BTextControl.h"
#include "toolkit/interface/BWindow.h"
#include "toolkit/testing/HeadlessTesting.h"

using namespace score_test;
using zv::testing::HeadlessApp;

namespace {

constexpr const char* kTitle = "scores";
constexpr int kTop = 20;  // the view's top in the window, under where the menu bar goes

// The main window's geometry, with the high-score view alone in it.
class Fixture : public testing::Test {
protected:
  void SetUp() override {
    if (!fRows.empty()) WriteTable(fDirectory.File(), fRows);
    fApp = std::make_unique<HeadlessApp>([this] {
      fWindow = new BWindow(BRect(100, 100, 701, 426), kTitle, B_TITLED_WINDOW,
                            B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE);
      fView = new ScoreView(BRect(0, kTop, 610, 350), 25, 12);
      fWindow->AddChild(fView);
      fWindow->Show();
    });
    fApp->WaitIdle();
  }
  void TearDown() override { fApp.reset(); }

  // Runs `action` with the window locked, as its own thread would, then lets it repaint.
  void InWindow(const std::function<void()>& action) {
    ASSERT_TRUE(fWindow->Lock());
    action();
    fWindow->Unlock();
    fApp->WaitIdle();
  }
  void Display(int mode, int32 score) {
    InWindow([&] { fView->Display(mode, score); });
  }

  // Pixels of the view, in its own coordinates.
  rgb_color At(int x, int y) { return fApp->Pixel(kTitle, x, y + kTop); }
  bool AnyPixel(BRect box, const std::function<bool(rgb_color)>& test) {
    for (int y = int(box.top); y <= int(box.bottom); y++)
      for (int x = int(box.left); x <= int(box.right); x++)
        if (test(At(x, y))) return true;
    return false;
  }
  static bool Dark(rgb_color c) { return c.red < 80 && c.green < 80 && c.blue < 80; }
  bool AnyDark(BRect box) { return AnyPixel(box, Dark); }

  std::vector<Row> fRows;
  ScoreDirectory fDirectory;
  std::unique_ptr<HeadlessApp> fApp;
  BWindow* fWindow = nullptr;
  ScoreView* fView = nullptr;
};

enum class State { kBuilt, kEntry, kTable };

const char* Name(State state) {
  return state == State::kBuilt ? "built" : state == State::kEntry ? "entry" : "table";
}

class Displays : public Fixture {
protected:
  // The controls shown, the pending entry and the focus that each state promises.
  void ExpectState(State state, const char* step) {
    SCOPED_TRACE(std::string(step) + " should leave the view in " + Name(state));
    ASSERT_TRUE(fWindow->Lock());
    const bool entry = state == State::kEntry;
    EXPECT_EQ(fView->IsDismissed(), !entry);
    EXPECT_EQ(fView->OkButton()->IsHidden(), state != State::kTable);
    EXPECT_EQ(fView->NameControl()->IsHidden(), !entry);
    EXPECT_EQ(fView->SaveButton()->IsHidden(), !entry);
    EXPECT_EQ(fView->CancelButton()->IsHidden(), !entry);
    if (entry) {
      EXPECT_STREQ(fView->NameControl()->Text(), "Anonymous");
      EXPECT_TRUE(fView->NameControl()->IsFocus());
    }
    fWindow->Unlock();
  }
};

TEST_F(Displays, EverySequenceEndsWithTheControlsOfItsState) {
  ExpectState(State::kBuilt, "construction");
  struct Step {
    int mode;
    int32 score;
    State state;
    int32 newScore;
  };
  const Step steps[] = {
      {kDisplayNewScore, 150, State::kEntry, 150},
      {kDisplayScores, -1, State::kTable, 150},
      {kDisplayScores, -1, State::kTable, 150},
      {kDisplayNewScore, 120, State::kEntry, 120},
      {kDisplayNewScore, 130, State::kEntry, 130},
      {kDisplayNewScore, 50, State::kTable, 50},
      {kDisplayScores, 77, State::kTable, 77},
      {kDisplayNewScore, 100, State::kEntry, 100},
      {3, 999, State::kEntry, 999},  // an unknown mode only keeps the score
  };
  int n = 0;
  for (const Step& step : steps) {
    // Whatever the player typed before, each entry starts from "Anonymous".
    InWindow([&] { fView->NameControl()->SetText("typed"); });
    Display(step.mode, step.score);
    const std::string what = "display " + std::to_string(++n) + " (mode " +
                             std::to_string(step.mode) + ", " + std::to_string(step.score) + ")";
    if (step.mode != 3) ExpectState(step.state, what.c_str());
    EXPECT_EQ(fView->NewScore(), step.newScore) << what;
  }
}

// The window hides the view while the board is in front; displays made meanwhile still count.
TEST_F(Displays, HoldWhileTheViewItselfIsHidden) {
  InWindow([&] {
    fView->Hide();
    fView->Display(kDisplayNewScore, 150);
    fView->Display(kDisplayScores, -1);
    fView->Display(kDisplayScores, -1);
    fView->Show();
  });
  ExpectState(State::kTable, "two table displays behind a hidden view");
  InWindow([&] {
    fView->Hide();
    fView->Display(kDisplayNewScore, 150);
    fView->Show();
  });
  ExpectState(State::kEntry, "an entry behind a hidden view");
}

class Painting : public Fixture {};

TEST_F(Painting, FrameOfSevenRingsDarkestOutside) {
  const rgb_color rings[7] = {{110, 110, 110, 255}, {117, 120, 120, 255}, {124, 130, 130, 255},
                              {131, 140, 140, 255}, {138, 150, 150, 255}, {145, 160, 160, 255},
                              {152, 170, 170, 255}};
  for (int k = 0; k < 7; k++) {
    SCOPED_TRACE("ring " + std::to_string(k));
    EXPECT_EQ(At(10 + k, 40 + k), rings[k]);    // top left corner
    EXPECT_EQ(At(300, 40 + k), rings[k]);       // top edge
    EXPECT_EQ(At(10 + k, 110), rings[k]);       // left edge
    EXPECT_EQ(At(580 - k, 180 - k), rings[k]);  // bottom right corner
  }
  // Inside and outside the frame, the view's own colour.
  EXPECT_EQ(At(17, 47), B_DEFAULT_VIEW_COLOR);
  EXPECT_EQ(At(9, 39), B_DEFAULT_VIEW_COLOR);
  EXPECT_EQ(At(581, 181), B_DEFAULT_VIEW_COLOR);
}

TEST_F(Painting, BoldBlueTitleOverTheFrame) {
  const rgb_color blue = {100, 100, 250, 255};
  auto isBlue = [&](rgb_color c) { return c == blue; };
  float width = BFont(BFont::kBold, 30).StringWidth("High Scores");
  EXPECT_TRUE(AnyPixel(BRect(210, 5, 210 + width, 30), isBlue));
  EXPECT_FALSE(AnyPixel(BRect(0, 0, 205, 39), isBlue));
  EXPECT_FALSE(AnyPixel(BRect(212 + width, 0, 600, 39), isBlue));
  // The capitals stand on the baseline at y 30; only the "g" reaches below it.
  EXPECT_FALSE(AnyPixel(BRect(210, 0, 210 + width, 3), isBlue));
  EXPECT_TRUE(AnyPixel(BRect(210, 28, 215, 30), isBlue));
  EXPECT_FALSE(AnyPixel(BRect(210, 31, 230, 39), isBlue));
}

TEST_F(Painting, BannerOnlyWhileANameIsWanted) {
  const BFont font(BFont::kPlain, 16);
  const float words = font.StringWidth("You Have A High Score !!");
  const float line = font.StringWidth("You Have A High Score !!           ");
  const BRect wordsBox(90, 196, 90 + words, 210);
  const BRect spacesBox(90 + words + 3, 190, 90 + line - 1, 214);
  const BRect scoreBox(90 + line, 196, 90 + line + font.StringWidth("150"), 210);

  EXPECT_FALSE(AnyDark(BRect(80, 190, 255, 214))) << "no banner after construction";
  Display(kDisplayNewScore, 150);
  EXPECT_TRUE(AnyDark(wordsBox));
  EXPECT_FALSE(AnyDark(spacesBox)) << "eleven blanks between the words and the score";
  EXPECT_TRUE(AnyDark(scoreBox));
  EXPECT_FALSE(AnyDark(BRect(80, 190, 89, 214))) << "the banner starts at x 90";
  EXPECT_FALSE(AnyDark(BRect(90, 211 + 5, 255, 222))) << "its baseline is at y 210";

  Display(kDisplayScores, -1);
  EXPECT_FALSE(AnyDark(BRect(80, 190, 255, 214))) << "the table shows no banner";
}

class PaintingRows : public Fixture {
protected:
  PaintingRows() {
    fRows = FreshRows();
    fRows[0] = {"Top", 5000};
    fRows[1] = {"", 4321};
  }
};

// Row 2 has no name: its number, then nothing until its score at x 190.
TEST_F(PaintingRows, RowsAtTheirPenPositions) {
  const BFont font(BFont::kPlain, 16);
  EXPECT_TRUE(AnyDark(BRect(40, 80, 40 + font.StringWidth("2."), 92)));
  EXPECT_FALSE(AnyDark(BRect(40 + font.StringWidth("2.  ") + 1, 76, 188, 96)));
  EXPECT_TRUE(AnyDark(BRect(190, 80, 190 + font.StringWidth("4321"), 92)));
  EXPECT_FALSE(AnyDark(BRect(30, 76, 39, 96)));
  // The tenth row, two digits, in the second column; its score at x 470.
  EXPECT_TRUE(AnyDark(BRect(320, 146, 320 + font.StringWidth("10."), 158)));
  EXPECT_TRUE(AnyDark(BRect(470, 146, 470 + font.StringWidth("100"), 158)));
  EXPECT_FALSE(AnyDark(BRect(310, 60, 319, 170)));
}

}  // namespace
