// The high-score side of the end-to-end run: score files written and read with the kit, where
// the "High Scores" menu item is, and what a screenshot of the game's window shows.
//
//   score_probe write FILE NAME SCORE   a table of ten rows NAME, SCORE
//   score_probe read FILE               the table's rows, one "NAME<TAB>SCORE" line each
//   score_probe menu [ITEM]             "FX FY HX HY": the centres of the "File" title and, with
//                                       that menu open, of its ITEM ("High Scores" by default)
//   score_probe view SHOT               prints "board", "entry" or "table"
//   score_probe table SHOT DIR          SHOT shows the table of DIR's score file, pixel for pixel
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Application1.h"
#include "toolkit/storage/BFile.h"
#include "toolkit/interface/BMenu.h"
#include "toolkit/interface/BMenuBar.h"
#include "toolkit/interface/BMenuItem.h"
#include "toolkit/app/BMessage.h"
#include "toolkit/support/BString.h"
#include "toolkit/interface/BWindow.h"
#include "toolkit/drawing/Canvas.h"
#include "toolkit/testing/HeadlessTesting.h"
#include "views/ScoreView.h"

namespace {

constexpr int kTop = 20;  // the content views' top in the window
constexpr rgb_color kOuterRing = {110, 110, 110, 255};

int Fail(const std::string& what) {
  fprintf(stderr, "score_probe: %s\n", what.c_str());
  return 1;
}

BString Field(const char* prefix, int i) {
  BString name(prefix);
  name << int32(i);
  return name;
}

int Write(const char* path, const char* name, int32 score) {
  BMessage message;
  message.AddInt32("BoardX", 25);
  message.AddInt32("BoardY", 12);
  for (int i = 0; i < 10; i++) {
    message.AddString(Field("N", i).String(), name);
    message.AddInt32(Field("S", i).String(), score);
  }
  BFile file(path, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
  if (file.InitCheck() != B_OK || message.Flatten(&file) != B_OK)
    return Fail(std::string("cannot write ") + path);
  return 0;
}

int Read(const char* path) {
  BFile file(path, B_READ_ONLY);
  BMessage message;
  if (file.InitCheck() != B_OK || message.Unflatten(&file) != B_OK)
    return Fail(std::string("cannot read a table from ") + path);
  for (int i = 0; i < 10; i++) {
    const char* name = nullptr;
    int32 score = 0;
    if (message.FindString(Field("N", i).String(), &name) != B_OK ||
        message.FindInt32(Field("S", i).String(), &score) != B_OK)
      return Fail("row " + std::to_string(i) + " is missing");
    printf("%s\t%d\n", name, int(score));
  }
  return 0;
}

// A scratch directory for the views made here, so that no score file lands beside this tool.
class Scratch {
public:
  explicit Scratch(const char* directory = nullptr) {
    if (directory == nullptr) {
      std::string pattern = (std::filesystem::temp_directory_path() / "zv-probe-XXXXXX").string();
      fOwned = mkdtemp(pattern.data());
      directory = fOwned.c_str();
    }
    ScoreView::SetScoreDirectory(directory);
  }
  ~Scratch() {
    if (!fOwned.empty()) std::filesystem::remove_all(fOwned);
  }

private:
  std::string fOwned;
};

BPoint CentreInWindow(BView* view, BRect frame, BPoint origin = BPoint(0, 0)) {
  return view->ConvertToWindow(
      BPoint(origin.x + (frame.left + frame.right) / 2, origin.y + (frame.top + frame.bottom) / 2));
}

// Asks the game's own window, run headless, where its menu puts things.
int Menu(const char* label) {
  Scratch scratch;
  auto app = zv::testing::HeadlessApp::Start([] { return new Application1(); });
  app->WaitIdle();
  BWindow* window = app->App()->WindowAt(0);
  BMenuBar* bar = window ? dynamic_cast<BMenuBar*>(window->FindView("MenuBar")) : nullptr;
  if (bar == nullptr) return Fail("the game's window has no menu bar");

  window->Lock();
  const int32 file = 0;  // "File" comes first
  const BPoint title = CentreInWindow(bar, bar->ItemAt(file)->Frame());
  bar->OpenMenu(file);
  window->Unlock();
  app->WaitIdle();
  window->Lock();
  const BMenuItem* item = bar->SubmenuAt(file)->FindItem(label);
  const BPoint highScores =
      item ? CentreInWindow(bar, item->Frame(), bar->OpenMenuFrame().LeftTop()) : BPoint(-1, -1);
  bar->OpenMenu(-1);
  window->Unlock();
  if (item == nullptr) return Fail(std::string("the File menu has no \"") + label + "\"");
  printf("%d %d %d %d\n", int(title.x), int(title.y), int(highScores.x), int(highScores.y));
  return 0;
}

bool Dark(rgb_color c) { return c.red < 80 && c.green < 80 && c.blue < 80; }

int View(const char* shotPath) {
  Canvas shot;
  if (!shot.LoadPng(shotPath)) return Fail(std::string("cannot read ") + shotPath);
  if (shot.PixelAt(10, kTop + 40) != kOuterRing) {
    printf("board\n");
    return 0;
  }
  // The banner's words, left of where the Ok button would be.
  for (int y = kTop + 196; y <= kTop + 210; y++) {
    for (int x = 90; x <= 250; x++) {
      if (Dark(shot.PixelAt(x, y))) {
        printf("entry\n");
        return 0;
      }
    }
  }
  printf("table\n");
  return 0;
}

// Paints the table of DIR's file the way the game's window does and compares.
int Table(const char* shotPath, const char* directory) {
  Canvas shot;
  if (!shot.LoadPng(shotPath)) return Fail(std::string("cannot read ") + shotPath);
  Scratch scratch(directory);
  const auto before =
      std::filesystem::last_write_time(std::string(directory) + "/" + kHighScoreFileName);
  BWindow* window = nullptr;
  ScoreView* view = nullptr;
  zv::testing::HeadlessApp app([&] {
    window = new BWindow(BRect(100, 100, 701, 426), "table", B_TITLED_WINDOW, 0);
    view = new ScoreView(BRect(0, kTop, 610, 350), 25, 12);
    window->AddChild(view);
    window->Show();
  });
  window->Lock();
  view->Display(kDisplayScores, -1);
  window->Unlock();
  app.WaitIdle();
  const zv::testing::Frame expected = app.GetFrame(window);
  if (std::filesystem::last_write_time(std::string(directory) + "/" + kHighScoreFileName) != before)
    return Fail("reading the table wrote the file");
  if (shot.Width() != expected.width || shot.Height() != expected.height)
    return Fail("the screenshot is not the window's size");

  int wrong = 0;
  for (int y = kTop; y < expected.height; y++) {
    for (int x = 0; x < expected.width; x++) {
      if (shot.PixelAt(x, y) != expected.At(x, y)) {
        if (wrong++ < 5) fprintf(stderr, "score_probe: pixel %d, %d differs\n", x, y);
      }
    }
  }
  if (wrong > 0) return Fail(std::to_string(wrong) + " pixels differ from the table");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "write" && argc == 5) return Write(argv[2], argv[3], atoi(argv[4]));
  if (command == "read" && argc == 3) return Read(argv[2]);
  if (command == "menu" && argc <= 3) return Menu(argc == 3 ? argv[2] : "High Scores");
  if (command == "view" && argc == 3) return View(argv[2]);
  if (command == "table" && argc == 4) return Table(argv[2], argv[3]);
  return Fail(
      "usage: write FILE NAME SCORE | read FILE | menu [ITEM] | view SHOT | table SHOT DIR");
}
