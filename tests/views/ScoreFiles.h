// Test support for the high-score view: a scratch directory for its file, and tables as bytes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/app/BMessage.h"
#include "toolkit/support/BString.h"
#include "views/ScoreView.h"

namespace score_test {

struct Row {
  std::string name;
  int32 score;
};

// The fresh table's ten rows.
inline std::vector<Row> FreshRows() { return std::vector<Row>(10, Row{"TileMaster", 100}); }

// A directory of its own for each test, which views made meanwhile keep their file in.
class ScoreDirectory {
public:
  ScoreDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zv-scores-XXXXXX").string();
    fPath = mkdtemp(pattern.data());
    ScoreView::SetScoreDirectory(fPath.c_str());
  }
  ~ScoreDirectory() {
    ScoreView::SetScoreDirectory(nullptr);
    std::error_code ignored;
    std::filesystem::permissions(File(), std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(fPath, ignored);
  }
  const std::string& Path() const { return fPath; }
  std::string File() const { return fPath + "/" + kHighScoreFileName; }

private:
  std::string fPath;
};

inline std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The message the game writes for these rows.
inline BMessage TableMessage(const std::vector<Row>& rows) {
  BMessage message;
  message.AddInt32("BoardX", 25);
  message.AddInt32("BoardY", 12);
  for (size_t i = 0; i < rows.size(); i++) {
    BString name("N"), score("S");
    name << int32(i);
    score << int32(i);
    message.AddString(name.String(), rows[i].name.c_str());
    message.AddInt32(score.String(), rows[i].score);
  }
  return message;
}

inline void WriteTable(const std::string& path, const std::vector<Row>& rows) {
  WriteBytes(path, TableMessage(rows).Flatten());
}

inline std::vector<Row> RowsOf(const ScoreView& view) {
  std::vector<Row> rows;
  for (int32 i = 0; i < kHighScoreRows; i++) rows.push_back({view.Row(i).name, view.Row(i).score});
  return rows;
}

inline bool operator==(const Row& a, const Row& b) {
  return a.name == b.name && a.score == b.score;
}
inline void PrintTo(const Row& row, std::ostream* out) {
  *out << '"' << row.name << "\" " << row.score;
}

// A view made over the content frame the window gives it.
inline std::unique_ptr<ScoreView> MakeView() {
  return std::make_unique<ScoreView>(BRect(0, 20, 610, 350), 25, 12);
}

// Lines written to standard error by `action`.
template <typename Action>
std::string StderrOf(Action action) {
  testing::internal::CaptureStderr();
  action();
  fflush(stderr);
  return testing::internal::GetCapturedStderr();
}

inline int CountLines(const std::string& text) {
  return int(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace score_test
