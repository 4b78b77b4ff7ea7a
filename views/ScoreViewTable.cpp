// The high-score table: ranking a new score, the fresh table, and its file's load and save.
#include <cstdio>
#include <cstring>

#include "toolkit/storage/BFile.h"
#include "toolkit/app/BMessage.h"
#include "toolkit/storage/BPath.h"
#include "toolkit/support/BString.h"
#include "toolkit/interface/BTextControl.h"
#include "views/ScoreView.h"

namespace {

// Names read from a file may use all of the field but the terminator (entered ones: the
// header's kEnteredNameBytes).
constexpr size_t kStoredNameBytes = sizeof(HighScoreEntry::name) - 1;

// Copies at most `maxBytes` of `name`, never splitting a UTF-8 character, always terminated.
void CopyName(HighScoreEntry* row, const char* name, size_t maxBytes) {
  size_t length = strlen(name);
  if (length > maxBytes) {
    length = maxBytes;
    // Back up over at most three continuation bytes to the start of the cut character; text
    // that is not UTF-8 is cut where it is.
    size_t start = length;
    for (int i = 0; i < 3 && start > 0 && (uchar(name[start]) & 0xC0) == 0x80; i++) start--;
    if ((uchar(name[start]) & 0xC0) != 0x80) length = start;
  }
  memcpy(row->name, name, length);
  row->name[length] = '\0';
}

const char* Describe(status_t status) {
  switch (status) {
    case B_PERMISSION_DENIED:
      return "permission denied";
    case B_IS_A_DIRECTORY:
      return "it is a directory";
    case B_ENTRY_NOT_FOUND:
      return "no such directory";
    case B_NOT_A_DIRECTORY:
      return "a part of its path is not a directory";
    case B_NAME_TOO_LONG:
      return "its name is too long";
    case B_NOT_ALLOWED:
      return "it is not a plain file";
    default:
      return "input/output error";
  }
}

BString FieldName(const char* prefix, int32 index) {
  BString name(prefix);
  name << index;
  return name;
}

}  // namespace

void ScoreView::SetFreshRows() {
  for (HighScoreEntry& row : fScores) {
    CopyName(&row, "TileMaster", kEnteredNameBytes);
    row.score = 100;
    row.boardX = 25;
    row.boardY = 12;
  }
}

void ScoreView::OpenScoreFile() {
  fScoreFile = new BFile(ScorePath(), B_READ_WRITE | B_CREATE_FILE);
  off_t size = 0;
  status_t status = fScoreFile->InitCheck();
  if (status == B_OK) status = fScoreFile->GetSize(&size);
  delete fScoreFile;
  fScoreFile = nullptr;

  if (status != B_OK) {
    // It may still be readable; whatever cannot be read keeps the fresh rows.
    fprintf(stderr, "zorvane: cannot open the high-score file \"%s\" for writing (%s)\n",
            ScorePath(), Describe(status));
    LoadScores();
  } else if (size != 0) {
    LoadScores();
  } else {
    NewHSList();
  }
}

void ScoreView::LoadScores() {
  BMessage message;
  fScoreFile = new BFile(ScorePath(), B_READ_ONLY);
  if (fScoreFile->InitCheck() != B_OK) {
    delete fScoreFile;
    fScoreFile = nullptr;
    return;
  }

  const bool parsed = message.Unflatten(fScoreFile) == B_OK;
  int32 unread = 0;
  for (int32 i = 0; i < kHighScoreRows; i++) {
    const char* name = nullptr;
    int32 score = 0;
    // A row is taken whole or not at all, so that a name never meets another row's score.
    if (message.FindString(FieldName("N", i).String(), &name) == B_OK &&
        message.FindInt32(FieldName("S", i).String(), &score) == B_OK) {
      CopyName(&fScores[i], name, kStoredNameBytes);
      fScores[i].score = score;
    } else {
      unread++;
    }
  }
  delete fScoreFile;
  fScoreFile = nullptr;

  // The file stays as it is until the next save, so that nothing more of it is lost.
  if (!parsed) {
    fprintf(stderr, "zorvane: the high-score file \"%s\" holds no table; the fresh one stands in\n",
            ScorePath());
  } else if (unread > 0) {
    fprintf(stderr, "zorvane: the high-score file \"%s\" lacks %d of its rows; fresh ones stand in\n",
            ScorePath(), int(unread));
  }
}

void ScoreView::SaveScores() {
  BMessage message;
  message.AddInt32("BoardX", fScores[0].boardX);
  message.AddInt32("BoardY", fScores[0].boardY);
  for (int32 i = 0; i < kHighScoreRows; i++) {
    message.AddString(FieldName("N", i).String(), fScores[i].name);
    message.AddInt32(FieldName("S", i).String(), fScores[i].score);
  }

  // Written over the old content from the start, which is not truncated first.
  fScoreFile = new BFile(ScorePath(), B_WRITE_ONLY | B_CREATE_FILE);
  status_t status = fScoreFile->InitCheck();
  if (status == B_OK) status = message.Flatten(fScoreFile);
  delete fScoreFile;
  fScoreFile = nullptr;

  if (status != B_OK) {
    fprintf(stderr,
            "zorvane: cannot save the high scores to \"%s\" (%s); they last until the game ends\n",
            ScorePath(), Describe(status));
  }
}

void ScoreView::NewHSList() {
  SetFreshRows();
  SaveScores();
}

bool ScoreView::IsAHighScore(int32 score) {
  for (int32 n = kHighScoreRows - 1; n >= 0; n--) {
    if (score >= fScores[n].score) return true;
  }
  return false;
}

void ScoreView::AddToHighScore() {
  const char* name = fNameControl->Text();

  int32 position = 0;
  for (int32 n = kHighScoreRows - 1; n >= 0; n--) {
    printf("%d", int(n));
    if (fScores[n].score >= fNewScore || n == 0) {
      position = (n == 0 && fScores[0].score <= fNewScore) ? 0 : n + 1;
      break;
    }
  }
  // A score equal to the tenth was promised a place: it takes the tenth row's.
  if (position >= kHighScoreRows) position = kHighScoreRows - 1;

  for (int32 j = kHighScoreRows - 2; j >= position; j--) fScores[j + 1] = fScores[j];

  CopyName(&fScores[position], name, kEnteredNameBytes);
  fScores[position].score = fNewScore;
  fScores[position].boardX = 25;
  fScores[position].boardY = 12;

  SaveScores();
}
