// The game against a damaged or unreachable high-score file and a folder it cannot write: it
// starts with ten good rows, says what went wrong in one line, and keeps a saved row in memory.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>

#include "app/Application1.h"
#include "app/MatchWindow.h"
#include "tests/app/TraceLines.h"
#include "tests/engine/BoardText.h"
#include "tests/views/ModesBindRoot.h"
#include "tests/views/ScoreFiles.h"
#include "toolkit/interface/BButton.h"
#include "toolkit/testing/HeadlessTesting.h"
#include "views/MatchView.h"

using namespace score_test;
namespace fs = std::filesystem;

namespace {

constexpr const char* kTitle = "Zorvane Vovodid";

std::vector<Row> Custom() {
  std::vector<Row> rows;
  for (int i = 0; i < 10; i++) rows.push_back({"Old" + std::to_string(i), 900 - 50 * i});
  return rows;
}

int Lines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

class Faults : public testing::Test {
protected:
  // Starts the game with standard output and standard error caught.
  void Start() {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    fApp = zv::testing::HeadlessApp::Start([] { return new Application1(); });
    fApp->WaitIdle();
    fWindow = dynamic_cast<MatchWindow*>(fApp->App()->WindowAt(0));
    ASSERT_NE(fWindow, nullptr);
    fBoard = dynamic_cast<MatchView*>(fWindow->FindView("MatchView"));
    fScores = dynamic_cast<ScoreView*>(fWindow->FindView("ScoreView"));
  }
  // Ends it, and checks that standard output held the trace alone, `presses` of them.
  void End(int presses) {
    fApp->Quit();
    fflush(stdout);
    fErrors = testing::internal::GetCapturedStderr();
    std::istringstream printed(testing::internal::GetCapturedStdout());
    const trace_lines::Trace trace = trace_lines::Read(printed, true);
    EXPECT_EQ(trace.stray, "") << "standard output carries a line that is no trace";
    EXPECT_EQ(trace.pressLines, presses);
    fRanks = trace.ranks;
  }
  std::vector<Row> Table() {
    fWindow->Lock();
    std::vector<Row> rows = RowsOf(*fScores);
    for (int32 i = 0; i < kHighScoreRows; i++)
      EXPECT_NE(memchr(fScores->Row(i).name, '\0', 16), nullptr) << "row " << i;
    fWindow->Unlock();
    return rows;
  }
  void PressCell(int column, int row) {
    fApp->Click(kTitle, BPoint((column - 1) * 24 + 12, 20 + (row - 1) * 24 + 12));
    fApp->WaitIdle();
  }
  // Ends a game by play, worth `total` points, and saves it under the name offered.
  void PlayAndSave(int32 total) {
    fWindow->Lock();
    LoadBoard(*fBoard, {"AA", "BB"});
    fBoard->fTotalScore = total - 4;
    fWindow->Unlock();
    for (int i = 0; i < 4; i++) PressCell(1, 12);
    fWindow->Lock();
    const bool entry = !fScores->IsDismissed();
    const BRect save = fScores->SaveButton()->ConvertToWindow(fScores->SaveButton()->Bounds());
    fWindow->Unlock();
    ASSERT_TRUE(entry) << "the game's score is not offered for the table";
    fApp->Click(kTitle, BPoint((save.left + save.right) / 2, (save.top + save.bottom) / 2));
    fApp->WaitIdle();
  }

  ScoreDirectory fDirectory;
  std::unique_ptr<zv::testing::HeadlessApp> fApp;
  MatchWindow* fWindow = nullptr;
  MatchView* fBoard = nullptr;
  ScoreView* fScores = nullptr;
  std::string fErrors;
  std::string fRanks;
};

// What stands where the file should be, and how it is made.
struct BadPlace {
  const char* what;
  std::function<void(const std::string& file)> make;
  int unreadableMode;  // the file's mode bits, when they are what keeps it from the game
};

// Failures and test listings name the case, not its bytes.
void PrintTo(const BadPlace& c, std::ostream* out) { *out << c.what; }

class BadScoreFile : public Faults, public testing::WithParamInterface<BadPlace> {};

TEST_P(BadScoreFile, StartsWithTenGoodRowsAndSaysSoOnce) {
  GetParam().make(fDirectory.File());
  std::unique_ptr<ModesBindRoot> modes;
  if (GetParam().unreadableMode >= 0) {
    chmod(fDirectory.File().c_str(), mode_t(GetParam().unreadableMode));
    modes = std::make_unique<ModesBindRoot>();
    if (!ModesBindRoot::Denied(fDirectory.File(), O_RDONLY))
      GTEST_SKIP() << "this process reads a file of mode 000 (root, without a way to drop "
                      "CAP_DAC_OVERRIDE)";
  }
  Start();
  EXPECT_EQ(Table(), FreshRows());
  PressCell(1, 12);
  End(1);
  EXPECT_EQ(Lines(fErrors), 1) << fErrors;
  EXPECT_EQ(fErrors.rfind("zorvane: ", 0), 0u) << fErrors;
}

INSTANTIATE_TEST_SUITE_P(
    Places, BadScoreFile,
    testing::Values(
        BadPlace{"Directory", [](const std::string& file) { fs::create_directory(file); }, -1},
        BadPlace{"Unreadable", [](const std::string& file) { WriteTable(file, Custom()); }, 0},
        // A FIFO with nobody at the other end: opening it must not wait.
        BadPlace{"Fifo", [](const std::string& file) { mkfifo(file.c_str(), 0600); }, -1},
        BadPlace{"Truncated",
                 [](const std::string& file) {
                   std::vector<char> bytes = TableMessage(Custom()).Flatten();
                   bytes.resize(bytes.size() / 2);
                   WriteBytes(file, bytes);
                 },
                 -1}),
    [](const testing::TestParamInfo<BadPlace>& info) { return info.param.what; });

// The game's folder cannot be written, with the file in it or without: the game runs, a save
// says in one line that it failed, and the new row stays in the table shown.
class ReadOnlyFolder : public Faults, public testing::WithParamInterface<bool> {};

TEST_P(ReadOnlyFolder, GameRunsAndSaveKeepsTheRowInMemory) {
  const bool withFile = GetParam();
  if (withFile) WriteTable(fDirectory.File(), Custom());
  const std::vector<char> before = ReadBytes(fDirectory.File());
  if (withFile) chmod(fDirectory.File().c_str(), 0444);
  chmod(fDirectory.Path().c_str(), 0555);
  ModesBindRoot modes;
  if (!ModesBindRoot::Denied(fDirectory.Path() + "/probe", O_WRONLY | O_CREAT))
    GTEST_SKIP() << "this process writes in a folder of mode 555 (root, without a way to drop "
                    "CAP_DAC_OVERRIDE)";

  Start();
  std::vector<Row> table = withFile ? Custom() : FreshRows();
  EXPECT_EQ(Table(), table);
  PlayAndSave(5000);
  table.insert(table.begin(), {"Anonymous", 5000});
  table.pop_back();
  EXPECT_EQ(Table(), table);
  End(4);

  EXPECT_EQ(Lines(fErrors), 2) << fErrors;
  EXPECT_NE(fErrors.find("cannot open"), std::string::npos) << fErrors;
  EXPECT_NE(fErrors.find("cannot save"), std::string::npos) << fErrors;
  EXPECT_EQ(fRanks, "9876543210");
  EXPECT_EQ(fs::exists(fDirectory.File()), withFile);
  EXPECT_EQ(ReadBytes(fDirectory.File()), before);
  chmod(fDirectory.Path().c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Folder, ReadOnlyFolder, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "WithTheFile" : "WithoutAFile";
                         });

}  // namespace
