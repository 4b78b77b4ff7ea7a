// The high-score view: the table of the ten best scores, its file, and the entry of a new name.
#pragma once

#include "toolkit/interface/BView.h"
#include "views/HighScoreEntry.h"
#include "views/NameField.h"

class BButton;
class BFile;
class BPath;

// Modes of Display.
enum : int32 {
  kDisplayNewScore = 1,  // offer the score for a name, if it reaches the table
  kDisplayScores = 2,    // the table alone, with "Ok"
};

// Rows of the table, best first.
constexpr int32 kHighScoreRows = 10;
// The most bytes of a name the player enters: whole UTF-8 characters, two bytes of the row's
// field spare. The name field holds no more (typing stops there), so the table keeps the name
// as it was shown; this is the one place that cuts an entered name.
constexpr int32 kEnteredNameBytes = 14;
// The file beside the executable that keeps the table between runs.
constexpr const char* kHighScoreFileName = "High Scores.ZVN";

class ScoreView : public BView {
public:
  // The table's file is "High Scores.ZVN" beside the running executable, or in the player's
  // data folder when the executable's is not writable (ScoreFilePlace.h).
  ScoreView(BRect frame, int boardX, int boardY);
  ~ScoreView() override;

  // For tests and tools only: views made from now on keep their file in `directory`, and need
  // no application. Null goes back to the executable's directory.
  static void SetScoreDirectory(const char* directory);
  void Draw(BRect updateRect) override;
  // The view's own keys, for buttons that keyboard navigation does not reach: Ctrl+S is Save
  // and Escape is Cancel while a name entry is shown; Return and Escape are Ok once the table
  // is shown alone.
  void KeyDown(const char* bytes, int32 numBytes) override;

  // A score of -1 keeps the score already offered.
  void Display(int mode, int32 score);
  bool IsDismissed();
  void PrintHighScores();

  void LoadScores();
  void SaveScores();
  void NewHSList();
  bool IsAHighScore(int32 score);
  // Enters the offered score under the name typed, and saves the table.
  void AddToHighScore();

  // Read access for the window's tests and for tools.
  const HighScoreEntry& Row(int32 index) const { return fScores[index]; }
  const char* ScorePath() const;
  int32 NewScore() const { return fNewScore; }
  BButton* SaveButton() const { return fSaveButton; }
  BButton* CancelButton() const { return fCancelButton; }
  BButton* OkButton() const { return fOkButton; }
  NameField* NameControl() const { return fNameControl; }

private:
  void MakeControls();
  void LocateScoreFile();
  // Loads the table, or makes and saves a fresh one when the file is new or empty.
  void OpenScoreFile();
  void SetFreshRows();
  // How much of the table a read of the file gave.
  enum TableRead { kTableUnopened, kTableUnparsed, kTablePartial, kTableWhole };
  // Reads the file's rows over `rows`, those it holds whole, and puts them in order.
  TableRead ReadScores(HighScoreEntry* rows, int32* unreadRows = nullptr);
  // Leaves a control shown or hidden whatever was done to it before.
  void SetControlShown(BView* control, bool shown);

  int32 fBoardX;
  int32 fBoardY;
  int32 fNewScore;
  BPath* fScorePath;
  bool fDismissed;
  BFile* fScoreFile;
  BButton* fSaveButton;
  BButton* fCancelButton;
  BButton* fOkButton;
  NameField* fNameControl;
  HighScoreEntry fScores[kHighScoreRows];
};
