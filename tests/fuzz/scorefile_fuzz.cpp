// Fuzzes loading the high-score file: whatever "High Scores.ZVN" holds, the high-score view
// makes ten rows of it, each the file's own name and score (the name cut to fit its field,
// never inside a UTF-8 character) or the fresh row, puts them in order of score, and says at
// most one line about it.
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzSupport.h"
#include "tests/views/WholeUtf8.h"
#include "toolkit/app/BMessage.h"
#include "toolkit/support/BString.h"
#include "views/ScoreView.h"

namespace {

using score_test::IsUtf8;

std::string sDirectory;
std::string sFile;
// The view's diagnostics, caught in memory: the game writes them to the C stream stderr,
// which is pointed here; the sanitizers write to descriptor 2 itself, so their reports
// still show.
char* sDiagnostics = nullptr;
size_t sDiagnosticsSize = 0;
FILE* sCaught = nullptr;

void WriteFile(const char* data, size_t size) {
  FILE* file = fopen(sFile.c_str(), "wb");
  REQUIRE(file != nullptr);
  REQUIRE(size == 0 || fwrite(data, 1, size, file) == size);
  REQUIRE(fclose(file) == 0);
}

void Check(const char* data, size_t size) {
  WriteFile(data, size);
  // What the file says, read here on its own.
  BMessage message;
  const bool parsed = size > 0 && message.Unflatten(data, size) == B_OK;

  rewind(sCaught);
  ScoreView view(BRect(0, 20, 610, 350), 25, 12);
  fflush(sCaught);
  const std::string said(sDiagnostics, strnlen(sDiagnostics, sDiagnosticsSize));
  memset(sDiagnostics, 0, sDiagnosticsSize);

  // The rows the file gives, or fresh ones, in the order the view puts them: best first,
  // equal scores as they came.
  struct Expected {
    const char* name;
    int32 score;
  };
  std::vector<Expected> rows;
  int fresh = 0;
  for (int32 i = 0; i < kHighScoreRows; i++) {
    BString nameField("N"), scoreField("S");
    nameField << i;
    scoreField << i;
    const char* name = nullptr;
    int32 score = 0;
    if (!parsed || message.FindString(nameField.String(), &name) != B_OK ||
        message.FindInt32(scoreField.String(), &score) != B_OK) {
      rows.push_back({"TileMaster", 100});
      fresh++;
    } else {
      rows.push_back({name, score});
    }
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Expected& a, const Expected& b) { return a.score > b.score; });

  for (int32 i = 0; i < kHighScoreRows; i++) {
    const HighScoreEntry& row = view.Row(i);
    REQUIRE(memchr(row.name, '\0', sizeof row.name) != nullptr);
    REQUIRE(row.score == rows[size_t(i)].score);
    // The file's name, or as much of it as fits: a cut backs up to the start of a character,
    // and before the letter of marks that do not fit.
    const char* name = rows[size_t(i)].name;
    const size_t kept = strlen(row.name);
    const size_t whole = strlen(name);
    REQUIRE(strncmp(row.name, name, kept) == 0);
    if (whole <= 15) {
      REQUIRE(kept == whole);
    } else {
      REQUIRE(kept <= 15);
      if (IsUtf8(name)) REQUIRE(IsUtf8(row.name) && (uint8_t(name[kept]) & 0xC0) != 0x80);
    }
  }
  // Silent about a good file (an empty one included, which gets the fresh table), one line
  // about anything else.
  const size_t lines = size_t(std::count(said.begin(), said.end(), '\n'));
  REQUIRE(lines == (size > 0 && (!parsed || fresh > 0) ? 1u : 0u));
  REQUIRE(said.empty() || said.back() == '\n');
}

// The input as the names of a well-made table, split at each NUL byte, so that names of any
// length and any bytes reach the cut as well.
std::vector<char> AsNames(const char* data, size_t size) {
  BMessage message;
  message.AddInt32("BoardX", 25);
  message.AddInt32("BoardY", 12);
  size_t start = 0;
  for (int32 i = 0; i < kHighScoreRows; i++) {
    const char* end = static_cast<const char*>(memchr(data + start, '\0', size - start));
    const size_t stop = end != nullptr ? size_t(end - data) : size;
    const std::string name(data + start, stop - start);
    BString nameField("N"), scoreField("S");
    nameField << i;
    scoreField << i;
    message.AddString(nameField.String(), name.c_str());
    message.AddInt32(scoreField.String(), 1000 - 10 * i);
    start = std::min(stop + 1, size);
  }
  return message.Flatten();
}

void RemoveDirectory() {
  unlink(sFile.c_str());
  rmdir(sDirectory.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/zv-fuzz-scores-XXXXXX";
  REQUIRE(mkdtemp(pattern) != nullptr);
  sDirectory = pattern;
  sFile = sDirectory + "/" + kHighScoreFileName;
  ScoreView::SetScoreDirectory(sDirectory.c_str());
  atexit(RemoveDirectory);
  sDiagnosticsSize = 64 * 1024;
  sDiagnostics = static_cast<char*>(calloc(1, sDiagnosticsSize));
  sCaught = fmemopen(sDiagnostics, sDiagnosticsSize - 1, "w");
  REQUIRE(sCaught != nullptr);
  stderr = sCaught;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  Check(bytes, size);
  std::vector<char> resealed = fuzz::Resealed(bytes, size);
  Check(resealed.data(), resealed.size());
  std::vector<char> names = AsNames(bytes, size);
  Check(names.data(), names.size());
  return 0;
}
