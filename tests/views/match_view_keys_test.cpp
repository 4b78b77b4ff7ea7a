// The board by keys: the cursor's moves and its drawing, and keyed presses that do exactly what
// clicks on the same cells do, bar the click's trace line.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/TestPictures.h"
#include "tests/views/BoardWindow.h"

namespace {

const char kLeft[] = {B_LEFT_ARROW, 0};
const char kRight[] = {B_RIGHT_ARROW, 0};
const char kUp[] = {B_UP_ARROW, 0};
const char kDown[] = {B_DOWN_ARROW, 0};
const char kReturn[] = {B_ENTER, 0};
const char kEscape[] = {B_ESCAPE, 0};

constexpr rgb_color kBlack = {0, 0, 0, 255};
constexpr rgb_color kWhite = {255, 255, 255, 255};
constexpr rgb_color kOutline = {30, 30, 30, 255};

class BoardKeysTest : public BoardViewTest {
protected:
  // A key for the board; returns what standard output got meanwhile.
  std::string Key(const char* bytes, uint32 modifiers = 0, int times = 1) {
    ::testing::internal::CaptureStdout();
    for (int i = 0; i < times; i++) fApp->KeyDown("board", bytes, modifiers);
    fApp->WaitIdle();
    return ::testing::internal::GetCapturedStdout();
  }

  // The cursor as shown, column and row: "hidden 1,1" or "shown 25,12".
  std::string Cursor() {
    return Read<std::string>([](MatchView& v) {
      const BoardCursor& c = v.Cursor();
      return std::string(c.IsShown() ? "shown " : "hidden ") + std::to_string(c.Column()) + "," +
             std::to_string(c.Row());
    });
  }

  // Takes the cursor from where it is to a cell of the board, showing it first if need be.
  void CursorTo(int column, int row) {
    if (Cursor().rfind("hidden", 0) == 0) Key(kDown);
    const BoardCursor at = Read<BoardCursor>([](MatchView& v) { return v.Cursor(); });
    const int columns = column - at.Column();
    const int rows = row - at.Row();
    if (columns != 0) Key(columns > 0 ? kRight : kLeft, 0, std::abs(columns));
    if (rows != 0) Key(rows > 0 ? kDown : kUp, 0, std::abs(rows));
  }
};

// A pixel of a cell, counted from its top-left corner, in a frame of the window.
rgb_color CellPixel(const zv::testing::Frame& frame, int column, int row, int x, int y) {
  return ViewPixel(frame, (column - 1) * 24 + x, (row - 1) * 24 + y);
}

TEST_F(BoardKeysTest, CursorMovesAStepAKeyAndStopsAtTheEdges) {
  Load({"A.....", "ABCDE."});
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* cursor;
  };
  const std::vector<Step> steps = {
      {"before any key", [] {}, "hidden 1,1"},
      {"the first key shows it where it is", [&] { Key("l"); }, "shown 1,1"},
      {"left at the left edge", [&] { Key(kLeft); }, "shown 1,1"},
      {"up at the top edge", [&] { Key("k"); }, "shown 1,1"},
      {"right", [&] { Key(kRight); }, "shown 2,1"},
      {"down", [&] { Key("j"); }, "shown 2,2"},
      {"right to the right edge and on", [&] { Key("l", 0, 30); }, "shown 25,2"},
      {"down to the bottom edge and on", [&] { Key(kDown, 0, 20); }, "shown 25,12"},
      {"left", [&] { Key("h"); }, "shown 24,12"},
      {"up", [&] { Key(kUp); }, "shown 24,11"},
      // As Caps Lock types them.
      {"left and up in capitals",
       [&] {
         Key("H");
         Key("K");
       },
       "shown 23,10"},
      {"right and down in capitals",
       [&] {
         Key("L");
         Key("J");
       },
       "shown 24,11"},
      {"a key held with Ctrl is a command", [&] { Key("l", B_CONTROL_KEY); }, "shown 24,11"},
      {"a mouse press hides it", [&] { Press(Cell(3, 3)); }, "hidden 24,11"},
      {"the next key shows it where it was", [&] { Key(kLeft); }, "shown 24,11"},
      {"the hint moves a cursor shown",
       [&] { OnWindow([](MatchView& v) { v.ShowHint(1, 12); }); }, "shown 1,12"},
      {"and Space takes the hinted group", [&] { Key(" "); }, "shown 1,12"},
      {"a hidden one it leaves where it was",
       [&] {
         Press(Cell(3, 3));
         OnWindow([](MatchView& v) { v.ShowHint(2, 12); });
       },
       "hidden 1,12"},
      {"Space on a hidden cursor only shows it", [&] { Key(" "); }, "shown 1,12"},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(Cursor(), step.cursor) << step.what;
  }
  EXPECT_EQ(Read<int32>([](MatchView& v) { return v.fTotalScore; }), 2)
      << "the hinted group was taken by Space, and Space on a hidden cursor pressed nothing";
}

TEST_F(BoardKeysTest, CursorIsDrawnOnlyOnceShownAndOnlyAtTheCellsCorners) {
  Load({"A.....", "ABCDE."});
  const zv::testing::Frame before = Shown();
  Key("l", B_CONTROL_KEY);
  EXPECT_EQ(Presented(), before.presented) << "a command key drew nothing on the board";

  Key(kDown);
  const zv::testing::Frame shown = Shown();
  ASSERT_EQ(shown.presented, before.presented + 1);
  for (int y = 0; y < shown.height; y++) {
    for (int x = 0; x < shown.width; x++) {
      if (x < 24 && y >= 20 && y < 44) continue;  // cell (1, 1)
      ASSERT_EQ(shown.At(x, y), before.At(x, y)) << "outside the cursor's cell at " << x << ", " << y;
    }
  }
  // Black outside, white inside, at each corner; the middle of each side is left alone, so it
  // is no ring like the group's outline.
  for (const auto& [x, y] : {std::pair{2, 2}, {21, 2}, {2, 21}, {21, 21}})
    EXPECT_EQ(CellPixel(shown, 1, 1, x, y), kBlack) << x << ", " << y;
  for (const auto& [x, y] : {std::pair{4, 4}, {19, 4}, {4, 19}, {19, 19}})
    EXPECT_EQ(CellPixel(shown, 1, 1, x, y), kWhite) << x << ", " << y;
  for (const auto& [x, y] : {std::pair{12, 2}, {2, 12}, {21, 12}, {12, 21}})
    EXPECT_EQ(CellPixel(shown, 1, 1, x, y), CellPixel(before, 1, 1, x, y)) << x << ", " << y;

  // Hidden again by a press, it leaves the picture as it was.
  Press(Cell(3, 3));
  const zv::testing::Frame hidden = Shown();
  EXPECT_EQ(hidden.pixels, before.pixels);
}

TEST_F(BoardKeysTest, CursorShowsOnEveryPieceAndBesideTheOutline) {
  Load({"A.....", "ABCDE."});
  const struct {
    int column;
    int row;
    const char* name;
  } cells[] = {{1, 12, "A"}, {2, 12, "B"}, {3, 12, "C"}, {4, 12, "D"}, {5, 12, "E"}, {6, 12, "empty"}};
  for (const auto& cell : cells) {
    CursorTo(cell.column, cell.row);
    const zv::testing::Frame frame = Shown();
    EXPECT_EQ(CellPixel(frame, cell.column, cell.row, 2, 2), kBlack) << cell.name;
    EXPECT_EQ(CellPixel(frame, cell.column, cell.row, 19, 19), kWhite) << cell.name;
    // The piece itself still shows between the marks.
    EXPECT_NE(CellPixel(frame, cell.column, cell.row, 12, 18), kBlack) << cell.name;
    fApp->SavePng("board", PicturePath("cursor-" + std::string(cell.name) + ".png").c_str());
  }

  // On a cell of the selected group, both the outline and the cursor show.
  CursorTo(1, 12);
  Key(" ");
  const zv::testing::Frame frame = Shown();
  EXPECT_EQ(CellPixel(frame, 1, 12, 0, 12), kOutline);
  EXPECT_EQ(CellPixel(frame, 1, 12, 2, 2), kBlack);
  EXPECT_EQ(CellPixel(frame, 1, 12, 4, 4), kWhite);
  fApp->SavePng("board", PicturePath("cursor-outlined.png").c_str());
}

// What a press leaves: the engine's state and the lines standard output got.
struct AfterPress {
  Rows board;
  Rows marks;
  bool hilighted;
  int32 count;
  int32 total;
  bool over;
  std::string trace;
  bool operator==(const AfterPress& o) const {
    return board == o.board && marks == o.marks && hilighted == o.hilighted && count == o.count &&
           total == o.total && over == o.over && trace == o.trace;
  }
};

std::ostream& operator<<(std::ostream& out, const AfterPress& a) {
  return out << "total " << a.total << (a.hilighted ? ", a group of " : ", no group; ") << a.count
             << ", trace \"" << a.trace << "\"";
}

TEST_F(BoardKeysTest, KeyedPressesDoWhatClicksDoWithoutTheClicksLine) {
  const Rows board = {"AB.", "AAB", "CCB"};
  // Cells pressed in turn, 0 for "elsewhere": a selection, a drop, a removal, ... to the end.
  const std::vector<std::pair<int, int>> presses = {
      {1, 11}, {0, 0}, {1, 12}, {2, 11}, {3, 11}, {3, 12}, {1, 12}, {1, 12}, {1, 12}, {1, 12}};
  auto state = [&](const std::string& trace) {
    return Read<AfterPress>([&](MatchView& v) {
      return AfterPress{Render(v), MarkText(v), v.fHilighted, v.fSelectCount, v.fTotalScore,
                        v.fGameOver, trace};
    });
  };
  const std::string clickLine = "Mouse Point ";

  Load(board);
  std::vector<AfterPress> clicked;
  for (const auto& [column, row] : presses) {
    // Elsewhere is the points line, under the board.
    std::string trace = column == 0 ? Press(BPoint(300, 300)) : Press(Cell(column, row));
    ASSERT_EQ(trace.rfind(clickLine, 0), 0u) << trace;
    trace.erase(0, trace.find('\n') + 1);
    clicked.push_back(state(trace));
  }
  const int gameOvers = fWindow->fGameOvers.load();
  ASSERT_EQ(gameOvers, 1);

  Load(board);
  for (size_t i = 0; i < presses.size(); i++) {
    const auto& [column, row] = presses[i];
    std::string trace;
    if (column == 0) {
      trace = Key(kEscape);
    } else {
      CursorTo(column, row);
      trace = Key(i % 2 == 0 ? " " : kReturn);
    }
    EXPECT_EQ(state(trace), clicked[i]) << "press " << i + 1;
    EXPECT_EQ(trace.find(clickLine), std::string::npos);
  }
  EXPECT_EQ(fWindow->fGameOvers.load(), 2 * gameOvers);
}

}  // namespace
