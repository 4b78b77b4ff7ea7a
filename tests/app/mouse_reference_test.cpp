// A game played with the mouse alone (and a name typed) must look and print exactly as it did
// before the keyboard could play: every frame and the whole of standard output are compared
// with checksums taken from the game as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "tests/TestPictures.h"
#include "tests/app/GameSession.h"
#include "toolkit/support/Crc32.h"

namespace {

// The deal's sequence, fixed before File > New.
constexpr unsigned kSeed = 20241221;

struct Checksum {
  const char* name;
  uint32 crc;
};

// Taken from the game before it took keys on the board, in the menus and in the high-score
// view. Each frame is left beside the test binary as mouse-NAME.png, to look at.
const Checksum kFrames[] = {
    {"dealt", 3780015570u},
    {"file-menu", 1055567767u},
    {"file-menu-new", 1694850666u},
    {"dealt-again", 1865994870u},
    {"selected", 3251432975u},
    {"removed", 1249936663u},
    {"dropped", 1249936663u},
    {"options-undo", 2590069175u},
    {"undone", 1865994870u},
    {"entry", 3343859628u},
    {"typed", 3730089480u},
    {"saved", 3917957637u},
    {"finished-board", 1311175776u},
    {"high-scores", 3917957637u},
    {"back", 1311175776u},
};
constexpr uint32 kTraceCrc = 828346180u;
constexpr size_t kTraceBytes = 6349;

// The cell of the largest group, found by trying each press on a copy of the board.
bool LargestGroup(const MatchEngine& board, int* column, int* row) {
  int best = 0;
  for (int c = 1; c <= board.fBoardX; c++) {
    for (int r = 1; r <= board.fBoardY; r++) {
      MatchEngine trial = board;
      trial.PressCell(c, r);
      if (trial.fHilighted && trial.fSelectCount > best) {
        best = trial.fSelectCount;
        *column = c;
        *row = r;
      }
    }
  }
  return best > 0;
}

class MouseReference : public GameSession {
protected:
  // The window's frame now, under `name`: its checksum, and a picture to look at.
  void Frame(const char* name) {
    const zv::testing::Frame frame = fApp->GetFrame(kTitle);
    const std::string file = PicturePath(std::string("mouse-") + name + ".png");
    fApp->SavePng(kTitle, file.c_str());
    fShots.push_back({name, Crc32(frame.pixels.data(), frame.pixels.size() * sizeof(uint32))});
  }

  void Hover(BPoint where) {
    fApp->MouseMove(kTitle, where);
    fApp->WaitIdle();
  }

  BPoint CellPoint(int column, int row) {
    return BPoint((column - 1) * 24 + 12, 20 + (row - 1) * 24 + 12);
  }

  // The cell of the largest group on the board shown; false when none is left.
  bool Largest(int* column, int* row) {
    return Locked<bool>(fWindow, [&] {
      return !fView->IsHidden() && LargestGroup(*fView, column, row);
    });
  }

  struct Shot {
    std::string name;
    uint32 crc;
  };
  std::vector<Shot> fShots;
};

}  // namespace

TEST_F(MouseReference, AGameByMouseLooksAndPrintsAsBefore) {
  testing::internal::CaptureStdout();
  srand(kSeed);
  Choose(0, 0);  // File > New, on the fixed sequence
  Frame("dealt");
  ClickTitle(0);
  Frame("file-menu");
  Hover(ItemPoint(0, 0));
  Frame("file-menu-new");
  fApp->Click(kTitle, ItemPoint(0, 0));
  fApp->WaitIdle();
  Frame("dealt-again");

  int column = 0, row = 0;
  ASSERT_TRUE(Largest(&column, &row));
  PressCell(column, row);
  Frame("selected");
  PressCell(column, row);
  Frame("removed");
  ASSERT_TRUE(Largest(&column, &row));
  PressCell(column, row);
  PressCell(13, 13);  // on the points line: only drops the group
  Frame("dropped");

  ClickTitle(1);
  Hover(ItemPoint(1, 0));
  Frame("options-undo");
  fApp->Click(kTitle, ItemPoint(1, 0));
  fApp->WaitIdle();
  Frame("undone");

  for (int moves = 0; moves < 400 && Largest(&column, &row); moves++) {
    PressCell(column, row);
    PressCell(column, row);
  }
  ASSERT_TRUE(Locked<bool>(fWindow, [&] { return fView->IsHidden(); })) << "the game goes on";
  Frame("entry");
  // A mouse player types the name all the same.
  for (int i = 0; i < 9; i++) fApp->KeyDown(kTitle, "\x08");
  fApp->Type(kTitle, "Zed");
  fApp->WaitIdle();
  Frame("typed");
  fApp->Click(kTitle, BPoint(235, 295));  // Save
  fApp->WaitIdle();
  Frame("saved");
  fApp->Click(kTitle, BPoint(290, 225));  // Ok
  fApp->WaitIdle();
  Frame("finished-board");

  Choose(0, 1);  // File > High Scores
  Frame("high-scores");
  fApp->Click(kTitle, BPoint(290, 225));
  fApp->WaitIdle();
  Frame("back");
  const std::string trace = testing::internal::GetCapturedStdout();

  ASSERT_EQ(fShots.size(), std::size(kFrames));
  for (size_t i = 0; i < fShots.size(); i++) {
    EXPECT_EQ(fShots[i].name, kFrames[i].name);
    EXPECT_EQ(fShots[i].crc, kFrames[i].crc)
        << "frame " << fShots[i].name << " differs: see "
        << PicturePath("mouse-" + fShots[i].name + ".png");
  }
  const std::string traceFile = PicturePath("mouse-trace.txt");
  if (FILE* out = fopen(traceFile.c_str(), "w")) {
    fputs(trace.c_str(), out);
    fclose(out);
  }
  EXPECT_EQ(trace.size(), kTraceBytes);
  EXPECT_EQ(Crc32(trace.data(), trace.size()), kTraceCrc)
      << "standard output differs: see " << traceFile;
}
