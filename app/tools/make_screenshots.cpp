// Makes the README's pictures with the real game on the headless display: a board part-way
// through a game with a group selected, and the high-score table once that game is over; in
// another language, its two menus opened too.
// Usage: make_screenshots OUT_DIR [LANGUAGE CATALOG_DIR]
//   without a language: OUT_DIR/board.png and OUT_DIR/scores.png, in English, with the name
//   "Player One" saved;
//   with one: OUT_DIR/LANGUAGE-board.png, -file-menu.png, -options-menu.png, -name-entry.png
//   and -scores.png, the texts from CATALOG_DIR/LANGUAGE/LC_MESSAGES/zorvane.mo, the default
//   name saved.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Application1.h"
#include "app/CatalogTexts.h"
#include "app/MatchWindow.h"
#include "app/MessageCodes.h"
#include "engine/MatchEngine.h"
#include "toolkit/app/Catalog.h"
#include "toolkit/interface/BMenuBar.h"
#include "toolkit/interface/BButton.h"
#include "toolkit/interface/BTextControl.h"
#include "toolkit/testing/HeadlessTesting.h"
#include "views/MatchView.h"
#include "views/ScoreView.h"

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

BPoint CellCentre(const Cell& cell) {
  return BPoint((cell.column - 1) * 24 + 12, 20 + (cell.row - 1) * 24 + 12);
}

// Presses the largest group on a board with nothing selected, once to select it or twice to
// take it. The group's cell, or one of size 0 when there is no group left.
Cell Press(zv::testing::HeadlessApp& app, BWindow* window, MatchView* view, bool take) {
  if (!window->Lock()) return Cell();
  const Cell cell = view->IsHidden() ? Cell() : LargestGroup(*view);
  window->Unlock();
  if (cell.size == 0) return cell;
  app.Click(kTitle, CellCentre(cell));
  if (take) app.Click(kTitle, CellCentre(cell));
  app.WaitIdle();
  return cell;
}

int Fail(const char* what) {
  fprintf(stderr, "make_screenshots: %s\n", what);
  return 1;
}

// Saves the window with the menu of title `index` open.
bool SaveMenu(zv::testing::HeadlessApp& app, BWindow* window, int32 index, const std::string& path) {
  if (!window->Lock()) return false;
  window->KeyMenuBar()->OpenMenu(index);
  window->Unlock();
  app.WaitIdle();
  const bool saved = app.SavePng(kTitle, path.c_str());
  if (!window->Lock()) return false;
  window->KeyMenuBar()->OpenMenu(-1);
  window->Unlock();
  app.WaitIdle();
  return saved;
}

// The game from its start to the pictures, their names begun with `prefix` ("" for the
// README's, which alone type a name); its exit status.
int TakeScreenshots(const std::filesystem::path& out, const std::string& prefix) {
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
  Cell selected;
  for (int move = 1; move <= 3; move++) {
    selected = Press(*app, window, view, move < 3);
    if (selected.size == 0) return Fail("the board has no group left");
  }
  const std::string board = (out / (prefix + "board.png")).string();
  if (!app->SavePng(kTitle, board.c_str())) return Fail("cannot write the board's picture");
  if (!prefix.empty() && (!SaveMenu(*app, window, 0, (out / (prefix + "file-menu.png")).string()) ||
                          !SaveMenu(*app, window, 1, (out / (prefix + "options-menu.png")).string())))
    return Fail("cannot write the menus' pictures");

  // The same group taken, and the game played out the same way: the high-score view comes
  // and offers the score for a name.
  app->Click(kTitle, CellCentre(selected));
  app->WaitIdle();
  while (Press(*app, window, view, true).size > 0) {
  }
  if (!window->Lock()) return Fail("the window went away");
  ScoreView* scores = dynamic_cast<ScoreView*>(window->FindView("ScoreView"));
  BPoint save;
  if (scores != nullptr && !scores->IsHidden() && !scores->SaveButton()->IsHidden()) {
    if (prefix.empty()) scores->NameControl()->SetText("Player One");
    const BRect button = scores->SaveButton()->ConvertToWindow(scores->SaveButton()->Bounds());
    save = BPoint((button.left + button.right) / 2, (button.top + button.bottom) / 2);
  }
  window->Unlock();
  if (save == BPoint()) return Fail("the game's end did not offer its score for a name");
  app->WaitIdle();
  if (!prefix.empty() && !app->SavePng(kTitle, (out / (prefix + "name-entry.png")).string().c_str()))
    return Fail("cannot write the name entry's picture");
  app->Click(kTitle, save);
  app->WaitIdle();
  const std::string table = (out / (prefix + "scores.png")).string();
  if (!app->SavePng(kTitle, table.c_str())) return Fail("cannot write the table's picture");

  app->Quit();
  printf("make_screenshots: wrote %s and %s%s\n", board.c_str(), table.c_str(),
         prefix.empty() ? "" : " with the menus");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) return Fail("usage: make_screenshots OUT_DIR [LANGUAGE CATALOG_DIR]");
  const std::filesystem::path out = argv[1];
  std::string prefix;
  if (argc == 4) {
    // The language as a player's environment would ask for it, whatever this one says.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "C.UTF-8", 1);
    setenv("LANGUAGE", argv[2], 1);
    Catalog::Open("zorvane", argv[3]);
    if (std::string(Catalog::Text("File")) == "File" && std::string(argv[2]) != "en")
      return Fail("the language has no catalog there");
    prefix = std::string(argv[2]) + "-";
  }
  // As the game does: the faces found can draw every text of the language.
  ExpectCatalogTexts();
  std::error_code error;
  std::filesystem::create_directories(out, error);
  // A score file of its own, fresh: the table a new player sees, whatever was played here.
  char scores[] = "/tmp/zorvane-screenshots-XXXXXX";
  if (mkdtemp(scores) == nullptr) return Fail("cannot make a folder for the score file");
  ScoreView::SetScoreDirectory(scores);
  const int status = TakeScreenshots(out, prefix);
  std::filesystem::remove_all(scores, error);
  return status;
}
