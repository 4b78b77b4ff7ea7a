// The high-score table: ranking a new score, the fresh table, and its file's load and save.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/MatchEngine.h"
#include "toolkit/storage/BFile.h"
#include "toolkit/app/BMessage.h"
#include "toolkit/storage/BPath.h"
#include "toolkit/support/BString.h"
#include "toolkit/support/StatusFromErrno.h"
#include "toolkit/support/Utf8.h"
#include "views/ScoreView.h"
#include "views/TraceOutput.h"

namespace {

// A name may use all of the row's field but the terminator: the bound of every copy into it
// (entered names are shorter, as the name field holds them to kEnteredNameBytes).
constexpr size_t kStoredNameBytes = sizeof(HighScoreEntry::name) - 1;

// Copies at most `maxBytes` of `name`, always terminated. A cut never splits a UTF-8
// character, nor a letter from the marks that follow it; text that is not UTF-8 is cut where
// it is.
void CopyName(HighScoreEntry* row, const char* name, size_t maxBytes) {
  const size_t length = Utf8::FittingLengthKeepingMarks(name, strlen(name), maxBytes);
  memcpy(row->name, name, length);
  row->name[length] = '\0';
}

// Best first; rows of equal score keep the order they had.
void SortRows(HighScoreEntry* rows) {
  std::stable_sort(
      rows, rows + kHighScoreRows,
      [](const HighScoreEntry& a, const HighScoreEntry& b) { return a.score > b.score; });
}

BString FieldName(const char* prefix, int32 index) {
  BString name(prefix);
  name << index;
  return name;
}

// All the time a save may wait for another copy's save: that takes milliseconds, so a lock
// held longer is someone else's for good, and the window must not wait on it.
constexpr int kLockWaitMs = 400;

// While it lives, this copy of the game alone changes the score file: the lock is on the file
// now at the path, which another copy's save may have renamed over while we waited. Where no
// plain file of our own can be opened there (a link, a folder we may not write), nothing is
// locked and the save goes on: it replaces whatever stands there or fails. Where the lock is
// not had in time, Held() is false and nothing is to be saved.
class ScoreFileLock {
public:
  explicit ScoreFileLock(const char* path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs);
    for (int tries = 0; tries < 100; tries++) {
      if (fFile.SetTo(path, B_READ_ONLY | B_CREATE_FILE | B_REFUSE_LINKS) != B_OK &&
          fFile.SetTo(path, B_READ_ONLY | B_REFUSE_LINKS) != B_OK)
        return;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      const status_t status = fFile.Lock(int(std::max<int64_t>(left.count(), 0)));
      if (status == B_BUSY) fHeld = false;
      if (status != B_OK || fFile.IsAt(path)) return;
    }
    fFile.Unset();
  }

  bool Held() const { return fHeld; }

private:
  BFile fFile;
  bool fHeld = true;
};

void ReportUnsaved(const char* path, const char* reason) {
  fprintf(stderr,
          "zorvane: cannot save the high scores to \"%s\" (%s); they last until the game ends\n",
          path, reason);
}

constexpr const char* kLockedElsewhere = "another program holds the file locked";

}  // namespace

void ScoreView::SetFreshRows() {
  for (HighScoreEntry& row : fScores) {
    CopyName(&row, "TileMaster", kStoredNameBytes);
    row.score = 100;
    row.boardX = MatchEngine::kColumns;
    row.boardY = MatchEngine::kRows;
  }
}

void ScoreView::OpenScoreFile() {
  // A link or another name of someone else's file is never written through.
  fScoreFile = new BFile(ScorePath(), B_READ_WRITE | B_CREATE_FILE | B_REFUSE_LINKS);
  off_t size = 0;
  status_t status = fScoreFile->InitCheck();
  if (status == B_OK) status = fScoreFile->GetSize(&size);
  delete fScoreFile;
  fScoreFile = nullptr;

  if (status != B_OK) {
    // It may still be readable; whatever cannot be read keeps the fresh rows.
    fprintf(stderr, "zorvane: cannot open the high-score file \"%s\" for writing (%s)\n",
            ScorePath(), StatusText(status));
    LoadScores();
  } else if (size != 0) {
    LoadScores();
  } else {
    // Another copy starting beside this one may have saved a table since the size was read.
    ScoreFileLock lock(ScorePath());
    if (!lock.Held()) ReportUnsaved(ScorePath(), kLockedElsewhere);
    else if (ReadScores(fScores) != kTableWhole) NewHSList();
  }
}

ScoreView::TableRead ScoreView::ReadScores(HighScoreEntry* rows, int32* unreadRows) {
  BMessage message;
  fScoreFile = new BFile(ScorePath(), B_READ_ONLY | B_REFUSE_LINKS);
  if (fScoreFile->InitCheck() != B_OK) {
    delete fScoreFile;
    fScoreFile = nullptr;
    return kTableUnopened;
  }

  const bool parsed = message.Unflatten(fScoreFile) == B_OK;
  int32 unread = 0;
  for (int32 i = 0; i < kHighScoreRows; i++) {
    const char* name = nullptr;
    int32 score = 0;
    // A row is taken whole or not at all, so that a name never meets another row's score.
    if (message.FindString(FieldName("N", i).String(), &name) == B_OK &&
        message.FindInt32(FieldName("S", i).String(), &score) == B_OK) {
      CopyName(&rows[i], name, kStoredNameBytes);
      rows[i].score = score;
    } else {
      unread++;
    }
  }
  delete fScoreFile;
  fScoreFile = nullptr;
  // A new score is ranked into a table in order, wherever the file's rows came from.
  SortRows(rows);
  if (unreadRows != nullptr) *unreadRows = unread;
  return !parsed ? kTableUnparsed : unread > 0 ? kTablePartial : kTableWhole;
}

void ScoreView::LoadScores() {
  HighScoreEntry rows[kHighScoreRows];
  std::copy(fScores, fScores + kHighScoreRows, rows);
  int32 unread = 0;
  const TableRead read = ReadScores(rows, &unread);
  if (read == kTableUnopened) return;
  std::copy(rows, rows + kHighScoreRows, fScores);

  // The file stays as it is until the next save, so that nothing more of it is lost.
  if (read == kTableUnparsed) {
    fprintf(stderr, "zorvane: the high-score file \"%s\" holds no table; the fresh one stands in\n",
            ScorePath());
  } else if (read == kTablePartial) {
    fprintf(stderr,
            "zorvane: the high-score file \"%s\" lacks %d of its rows; fresh ones stand in\n",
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

  // The file is replaced whole, so a write that fails halfway leaves the old table standing.
  const std::vector<char> bytes = message.Flatten();
  const status_t status = BFile::Replace(ScorePath(), bytes.data(), bytes.size());
  if (status != B_OK) ReportUnsaved(ScorePath(), StatusText(status));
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
  // Never longer than kEnteredNameBytes, which the field holds to; the blanks at its ends go,
  // and a name of blanks alone is the empty name.
  const std::string name = fNameControl->Name();

  // Another copy of the game may have saved since this table was read: the score goes into
  // the table on disk, and nobody else saves until it is written. A file that cannot be read
  // whole leaves the table shown to take the score.
  ScoreFileLock lock(ScorePath());
  HighScoreEntry onDisk[kHighScoreRows];
  std::copy(fScores, fScores + kHighScoreRows, onDisk);
  if (lock.Held() && ReadScores(onDisk) == kTableWhole)
    std::copy(onDisk, onDisk + kHighScoreRows, fScores);

  int32 position = 0;
  for (int32 n = kHighScoreRows - 1; n >= 0; n--) {
    TraceOutput::RankTried(n);
    if (fScores[n].score >= fNewScore || n == 0) {
      position = (n == 0 && fScores[0].score <= fNewScore) ? 0 : n + 1;
      break;
    }
  }
  // A score equal to the tenth was promised a place: it takes the tenth row's. One that the
  // table on disk no longer lets in changes nothing.
  if (position >= kHighScoreRows) {
    if (fScores[kHighScoreRows - 1].score > fNewScore) return;
    position = kHighScoreRows - 1;
  }

  for (int32 j = kHighScoreRows - 2; j >= position; j--) fScores[j + 1] = fScores[j];

  CopyName(&fScores[position], name.c_str(), kStoredNameBytes);
  fScores[position].score = fNewScore;
  fScores[position].boardX = MatchEngine::kColumns;
  fScores[position].boardY = MatchEngine::kRows;

  if (lock.Held()) SaveScores();
  else ReportUnsaved(ScorePath(), kLockedElsewhere);
}
