// Makes the README's pictures with the real game on the headless display: a board part-way
// through a game with a group selected, and the high-score table.
// Usage: make_screenshots OUT_DIR   (writes OUT_DIR/board.png and OUT_DIR/scores.png)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Application1.h"
#include "app/MatchWindow.h"
#include "app/MessageCodes.h"
#include "engine/MatchEngine.h"
#include "toolkit/HeadlessTesting.h"
#include "views/MatchView.h"

namespace {

constexpr const char* kTitle = "Zorvane Vovodid";
// Any seed gives a fair picture; a fixed one gives the same picture on every run.
constexpr unsigned kSeed = 20240607;

struct Cell {
  int column = 0;
  int row = 0;
  int size = 0;
};

// The cell of the largest group on the board, found by trying every press on a copy.
Cell LargestGroup(const MatchEngine& board) {
  Cell best;
  for (int c = 1; c <= board.fBoardX; c++) {
    for (int r = 1; r <= board.fBoardY; r++) {
      MatchEngine trial = board;
      trial.PressCell(c, r);
      if (trial.fHilighted && trial.fSelectCount > best.size) best = {c, r, trial.fSelectCount};
    }
  }
  return best;
}

int Fail(const char* what) {
  fprintf(stderr, "make_screenshots: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Fail("usage: make_screenshots OUT_DIR");
  const std::filesystem::path out = argv[1];
  std::error_code error;
  std::filesystem::create_directories(out, error);

  auto app = zv::testing::HeadlessApp::Start([] { return new Application1(); });
  app->WaitIdle();
  MatchWindow* window = nullptr;
  app->OnMain([&] { window = dynamic_cast<MatchWindow*>(be_app->WindowAt(0)); });
  if (window == nullptr || !window->Lock()) return Fail("the game has no window");
  MatchView* view = dynamic_cast<MatchView*>(window->FindView("MatchView"));
  window->Unlock();
  if (view == nullptr) return Fail("the window has no board");

  // File > New, with the deal's sequence fixed first.
  srand(kSeed);
  window->PostMessage(kMsgNew);
  app->WaitIdle();

  // Two moves, each the largest group, then the next largest selected: fallen pieces, a
  // total and an outline.
  for (int move = 1; move <= 3; move++) {
    if (!window->Lock()) return Fail("the window went away");
    const Cell cell = LargestGroup(*view);
    window->Unlock();
    if (cell.size == 0) return Fail("the board has no group left");
    const BPoint where((cell.column - 1) * 24 + 12, 20 + (cell.row - 1) * 24 + 12);
    app->Click(kTitle, where);
    if (move < 3) app->Click(kTitle, where);
    app->WaitIdle();
  }
  if (!window->Lock()) return Fail("the window went away");
  const bool selected = view->fHilighted;
  window->Unlock();
  if (!selected) return Fail("no group is selected");
  const std::string board = (out / "board.png").string();
  if (!app->SavePng(kTitle, board.c_str())) return Fail("cannot write board.png");

  window->PostMessage(kMsgHighScores);
  app->WaitIdle();
  const std::string scores = (out / "scores.png").string();
  if (!app->SavePng(kTitle, scores.c_str())) return Fail("cannot write scores.png");

  app->Quit();
  printf("make_screenshots: wrote %s and %s\n", board.c_str(), scores.c_str());
  return 0;
}
