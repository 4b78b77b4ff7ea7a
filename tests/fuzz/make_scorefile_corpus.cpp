// Writes the score-file fuzzer's seeds into a directory: make_scorefile_corpus DIR. Each is a
// file the game itself wrote, through the high-score view's own saves.
#include <cstdio>
#include <filesystem>
#include <string>

#include "toolkit/interface/BTextControl.h"
#include "views/ScoreView.h"

namespace {

namespace fs = std::filesystem;

void Enter(ScoreView* view, int32 score, const char* name) {
  view->Display(kDisplayNewScore, score);
  view->NameControl()->SetText(name);
  view->AddToHighScore();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];
  char pattern[] = "/tmp/zv-scorefile-corpus-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    perror("mkdtemp");
    return 1;
  }
  const fs::path work = pattern;
  const fs::path file = work / kHighScoreFileName;
  ScoreView::SetScoreDirectory(work.c_str());
  const BRect frame(0, 20, 610, 350);
  std::error_code error;

  {
    // First start: the fresh table.
    ScoreView view(frame, 25, 12);
    fs::copy_file(file, out / "fresh.zvn", fs::copy_options::overwrite_existing, error);
    // A few games: a new best, a tie, names with characters of two to four bytes, and one
    // longer than a row keeps.
    Enter(&view, 480, "Ann");
    Enter(&view, 480, "B\xC3\xA9la");
    Enter(&view, 150, "\xE2\x82\xAC uro");
    Enter(&view, 120, "Dice \xF0\x9F\x8E\xB2");
    Enter(&view, 100, "A name far longer than fits");
    if (!error)
      fs::copy_file(file, out / "after_saves.zvn", fs::copy_options::overwrite_existing, error);
  }
  fs::remove(file, error);
  {
    // Ten long names, then a better score under a short one: the message shrinks, and the
    // old one's last bytes stay behind it in the file.
    ScoreView view(frame, 25, 12);
    for (int i = 0; i < 10; i++) Enter(&view, 1000 + 10 * i, "LongLongNameXY");
    if (!error)
      fs::copy_file(file, out / "long_names.zvn", fs::copy_options::overwrite_existing, error);
    Enter(&view, 5000, "Al");
    if (!error)
      fs::copy_file(file, out / "shorter_over_tail.zvn", fs::copy_options::overwrite_existing,
                    error);
  }
  fs::remove_all(work);
  printf("\n");
  if (error) {
    fprintf(stderr, "%s: %s\n", out.c_str(), error.message().c_str());
    return 1;
  }
  return 0;
}
