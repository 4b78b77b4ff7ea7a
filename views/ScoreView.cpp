// The high-score view: its controls, where its file lives, and the two ways it is displayed.
#include "views/ScoreView.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "toolkit/app/Catalog.h"
#include "toolkit/interface/BButton.h"
#include "toolkit/storage/BFile.h"
#include "toolkit/app/BMessage.h"
#include "toolkit/storage/BPath.h"
#include "toolkit/storage/HomeFolder.h"
#include "views/BesideExecutable.h"
#include "views/ScoreFilePlace.h"
#include "views/ViewMessages.h"

namespace {

// Empty: beside the executable.
std::string sScoreDirectory;

// The name offered for a new score, in the player's language.
const char* DefaultName() { return Catalog::Text("Anonymous"); }

}  // namespace

ScoreView::ScoreView(BRect frame, int boardX, int boardY)
    : BView(frame, "ScoreView", B_FOLLOW_ALL, B_WILL_DRAW | B_NAVIGABLE),
      fBoardX(boardX),
      fBoardY(boardY),
      fNewScore(0),
      fScorePath(nullptr),
      fDismissed(true),
      fScoreFile(nullptr) {
  // Whatever the file fails to give keeps these values.
  SetFreshRows();
  MakeControls();
  LocateScoreFile();
  OpenScoreFile();
}

ScoreView::~ScoreView() {
  delete fScoreFile;
  delete fScorePath;
}

void ScoreView::MakeControls() {
  const uint32 mode = B_FOLLOW_LEFT;
  const uint32 flags = B_WILL_DRAW;
  BRect saveFrame(210, 265, 260, 285);
  fSaveButton = new BButton(saveFrame, "HSSave", Catalog::Text("Save"), new BMessage(kMsgScoreSave),
                            mode, flags);
  saveFrame.OffsetBy(80, 0);
  fCancelButton = new BButton(saveFrame, "HSCancel", Catalog::Text("Cancel"),
                              new BMessage(kMsgScoreCancel), mode, flags);
  fOkButton = new BButton(BRect(260, 190, 320, 220), "HSOk", Catalog::Text("Ok"),
                          new BMessage(kMsgScoreOk), mode, flags);
  fNameControl =
      new NameField(BRect(20, 270, 200, 295), "HSTxtControl", Catalog::Text("Enter Your Name"),
                    DefaultName(), new BMessage(kMsgNameControl), mode, flags);

  AddChild(fSaveButton);
  AddChild(fCancelButton);
  AddChild(fOkButton);
  AddChild(fNameControl);

  fNameControl->SetDivider(80.0f);
  // What is typed is what the table keeps, but for the blanks at its ends.
  fNameControl->SetMaxBytes(kEnteredNameBytes);

  fSaveButton->Hide();
  fCancelButton->Hide();
  fOkButton->Hide();
  fNameControl->Hide();
}

void ScoreView::SetScoreDirectory(const char* directory) {
  sScoreDirectory = directory != nullptr ? directory : "";
}

void ScoreView::LocateScoreFile() {
  fScorePath = new BPath();
  if (!sScoreDirectory.empty()) {
    fScorePath->SetTo(sScoreDirectory.c_str(), kHighScoreFileName);
    return;
  }
  // Beside the executable while its folder takes files; in the player's data folder otherwise.
  BPath directory;
  status_t status = PathBesideExecutable(kHighScoreFileName, &directory);
  if (status == B_OK) status = directory.GetParent(&directory);
  if (status == B_OK) {
    const std::string wanted = ScoreFilePath(directory.Path());
    status = fScorePath->SetTo(wanted.c_str());
    if (status == B_NAME_TOO_LONG) {
      // An XDG_DATA_HOME too long to use is passed over as an unusable one is: the data
      // folder's default under HOME stands in.
      const std::string instead = ScoreFilePath(directory.Path(), nullptr, HomeFolder().c_str());
      status = fScorePath->SetTo(instead.c_str());
      if (status == B_OK) {
        fprintf(stderr,
                "zorvane: the high-score file's path is too long (%zu bytes); high scores are kept "
                "in \"%s\"\n",
                wanted.size(), ScorePath());
        return;
      }
    }
  }
  if (status != B_OK) {
    // Without a usable place of its own the table still lives somewhere the player can find.
    fprintf(stderr, "zorvane: %s; high scores are kept in the current one\n",
            status == B_NAME_TOO_LONG ? "the high-score file's path is too long"
                                      : "the game's directory is unknown");
    std::error_code error;
    fScorePath->SetTo(std::filesystem::current_path(error).c_str(), kHighScoreFileName);
  }
}

const char* ScoreView::ScorePath() const {
  return fScorePath->Path() != nullptr ? fScorePath->Path() : "";
}

void ScoreView::Display(int mode, int32 score) {
  if (score != -1) fNewScore = score;

  if (mode == kDisplayNewScore && IsAHighScore(score)) {
    fDismissed = false;
    SetControlShown(fOkButton, false);
    SetControlShown(fNameControl, true);
    SetControlShown(fSaveButton, true);
    SetControlShown(fCancelButton, true);
    fNameControl->SetText(DefaultName());
    fNameControl->MakeFocus(true);
    Invalidate();
    return;
  }
  if (mode == kDisplayNewScore || mode == kDisplayScores) {
    fDismissed = true;
    SetControlShown(fOkButton, true);
    SetControlShown(fNameControl, false);
    SetControlShown(fSaveButton, false);
    SetControlShown(fCancelButton, false);
    // The keys for Ok come here once the table is in front; the hidden name field takes none.
    if (!IsHidden()) MakeFocus(true);
    Invalidate();
  }
}

void ScoreView::KeyDown(const char* bytes, int32 numBytes) {
  const uint32 commands = Modifiers() & (B_CONTROL_KEY | B_COMMAND_KEY | B_OPTION_KEY);
  const char key = numBytes == 1 ? bytes[0] : 0;
  BButton* button = nullptr;
  if (!fDismissed) {
    if (commands == B_CONTROL_KEY && (key == 's' || key == 'S')) button = fSaveButton;
    else if (commands == 0 && key == B_ESCAPE) button = fCancelButton;
  } else if (commands == 0 && (key == B_ENTER || key == B_ESCAPE)) {
    button = fOkButton;
  }
  // Exactly what a click on the button sends.
  if (button != nullptr && !button->IsHidden()) button->Invoke();
  else BView::KeyDown(bytes, numBytes);
}

bool ScoreView::IsDismissed() { return fDismissed; }

// Our views count Hide calls, and IsHidden also answers for a hidden parent, so it cannot
// tell a control's own state while this view is hidden. Show never counts below shown: after
// it the control is shown by itself, and a single Hide hides it once.
void ScoreView::SetControlShown(BView* control, bool shown) {
  control->Show();
  if (!shown) control->Hide();
}
