// The high-score file: where it is made, what a save writes, and what a load makes of bad files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "tests/views/ModesBindRoot.h"
#include "tests/views/ScoreFiles.h"
#include "toolkit/storage/BFile.h"
#include "toolkit/interface/BTextControl.h"
#include "toolkit/testing/HeadlessTesting.h"

using namespace score_test;

namespace {

// Puts the view into its new-score display, types the name, then adds the row, as the tests that
// need a changed table do. The score has to go in through Display first, since AddToHighScore
// takes no arguments. Standard output is captured here, and googletest allows one such capture at
// a time, so a caller must not hold its own; capturing standard error around the call is fine.
void EnterScore(ScoreView* view, int32 score, const char* name) {
  view->Display(kDisplayNewScore, score);
  view->NameControl()->SetText(name);
  testing::internal::CaptureStdout();  // the ranking's trace
  view->AddToHighScore();
  testing::internal::GetCapturedStdout();
}

TEST(ScoreFile, FirstStartWritesTheFreshTableBesideTheGame) {
  ScoreDirectory directory;
  // The view is dropped at once and no score is entered, so the file checked below can come only
  // from starting up.
  std::string errors = StderrOf([] { MakeView(); });
  EXPECT_EQ(errors, "");
  EXPECT_GT(std::filesystem::file_size(directory.File()), 0u);

  // A second start reads the file the first one wrote, which shows that the fresh table survives
  // the round trip.
  auto again = MakeView();
  EXPECT_EQ(RowsOf(*again), FreshRows());
  EXPECT_STREQ(again->ScorePath(), directory.File().c_str());
}

// One message, code 0, each field holding one value, in the order the game adds them.
TEST(ScoreFile, HoldsOneMessageWithItsFieldsInOrder) {
  ScoreDirectory directory;
  auto view = MakeView();
  EnterScore(view.get(), 321, "Zed");

  BFile file(directory.File().c_str(), B_READ_ONLY);
  ASSERT_EQ(file.InitCheck(), B_OK);
  // Starts with a code the file should not hold, so the zero checked below must have come from
  // Unflatten and not from the message's initial state.
  BMessage message(1234);
  ASSERT_EQ(message.Unflatten(&file), B_OK);
  EXPECT_EQ(message.what, 0u);
  // Two board fields and a name and a score for each of ten rows: 2 + 10 * 2 = 22.
  ASSERT_EQ(message.CountNames(), 22);

  std::vector<std::pair<std::string, type_code>> expected = {{"BoardX", B_INT32_TYPE},
                                                             {"BoardY", B_INT32_TYPE}};
  // Names and scores alternate: index 2 is N0, index 3 is S0, and the last, index 21, is S9.
  // GetInfo is asked by index below, so a change in the order of adding fails even if every field
  // is present.
  for (int i = 0; i < 10; i++) {
    expected.push_back({"N" + std::to_string(i), B_STRING_TYPE});
    expected.push_back({"S" + std::to_string(i), B_INT32_TYPE});
  }
  for (int32 index = 0; index < 22; index++) {
    const char* name = nullptr;
    type_code type = 0;
    int32 count = 0;
    ASSERT_EQ(message.GetInfo(index, &name, &type, &count), B_OK);
    EXPECT_EQ(name, expected[size_t(index)].first);
    EXPECT_EQ(type, expected[size_t(index)].second) << name;
    EXPECT_EQ(count, 1) << name;
  }
  int32 boardX = 0, boardY = 0, score = 0;
  const char* name = nullptr;
  EXPECT_EQ(message.FindInt32("BoardX", &boardX), B_OK);
  EXPECT_EQ(message.FindInt32("BoardY", &boardY), B_OK);
  EXPECT_EQ(boardX, 25);
  EXPECT_EQ(boardY, 12);
  // 321 beats the fresh rows, so Zed takes row 0 and the first TileMaster row moves down to N1.
  EXPECT_EQ(message.FindString("N0", &name), B_OK);
  EXPECT_STREQ(name, "Zed");
  EXPECT_EQ(message.FindInt32("S0", &score), B_OK);
  EXPECT_EQ(score, 321);
  EXPECT_EQ(message.FindString("N1", &name), B_OK);
  EXPECT_STREQ(name, "TileMaster");
}

// A save replaces the whole file with the table's message alone: what lay behind the old
// message goes, and nothing else of the folder changes.
TEST(ScoreFile, SaveReplacesTheWholeFile) {
  ScoreDirectory directory;
  std::vector<char> bytes = TableMessage(std::vector<Row>(10, {"LongLongNameXY", 100})).Flatten();
  // The 64 extra bytes make the old file longer than the table saved later. A save that wrote over
  // the start without shortening the file would leave a tail and fail the byte comparison.
  bytes.insert(bytes.end(), 64, '#');
  WriteBytes(directory.File(), bytes);
  auto view = MakeView();
  // Bytes after a complete message do not disturb the load: all ten rows are read.
  EXPECT_EQ(RowsOf(*view), std::vector<Row>(10, Row{"LongLongNameXY", 100}));

  EnterScore(view.get(), 500, "Al");
  std::vector<Row> expected(10, Row{"LongLongNameXY", 100});
  // 500 goes above the ten rows of 100, and dropping the last one keeps the table at ten.
  expected.insert(expected.begin(), {"Al", 500});
  expected.pop_back();
  EXPECT_EQ(ReadBytes(directory.File()), TableMessage(expected).Flatten());
  EXPECT_EQ(RowsOf(*MakeView()), expected);
  // One entry in the folder means that the save left no temporary or backup file beside the table.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(ScoreFile, BoardSizeInTheFileIsNotRead) {
  ScoreDirectory directory;
  BMessage message = TableMessage(FreshRows());
  // The fields are removed first because adding to an existing name would append a second value
  // and leave 25 and 12 in front.
  message.RemoveName("BoardX");
  message.RemoveName("BoardY");
  message.AddInt32("BoardX", 99);
  message.AddInt32("BoardY", 7);
  WriteBytes(directory.File(), message.Flatten());
  auto view = MakeView();
  EXPECT_EQ(view->Row(0).boardX, 25);
  EXPECT_EQ(view->Row(0).boardY, 12);
}

// Files the game cannot make sense of: the rows it cannot read stay fresh, one line on
// standard error says so, and the file is left for the player's next save to replace.
struct BadFile {
  // Also the suffix of the test's name, so it must be unique and made of letters, digits or
  // underscores, as googletest requires.
  const char* what;
  // A function, so the message is built when the case runs and not while the tests are being
  // registered.
  std::function<std::vector<char>()> bytes;
  // The table expected in memory after the load, in ranking order.
  std::vector<Row> rows;
};

// Scores run 1000, 990, ... 910: distinct, already in order and all above the 100 of a fresh row,
// so each row can be told apart and a replaced one has to sink.
std::vector<Row> Custom() {
  std::vector<Row> rows;
  for (int i = 0; i < 10; i++) rows.push_back({"P" + std::to_string(i), 1000 - 10 * i});
  return rows;
}

// The rows that stand in for those the file lacks go to the bottom, as the table is sorted.
std::vector<Row> CustomExcept(std::initializer_list<int> fresh) {
  std::vector<Row> rows = Custom();
  for (int i : fresh) rows[size_t(i)] = {"TileMaster", 100};
  // For {3, 5} the result is P0, P1, P2, P4, P6 to P9, then two TileMaster rows. The score alone
  // is compared; the stable sort keeps equal rows in their order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.score > b.score; });
  return rows;
}

// Edits the message before flattening it, so the file is still a well-formed message and the
// damage lies in its fields alone.
std::vector<char> Edited(const std::function<void(BMessage*)>& edit) {
  BMessage message = TableMessage(Custom());
  edit(&message);
  return message.Flatten();
}

// Failures and test listings name the case, not its bytes.
void PrintTo(const BadFile& c, std::ostream* out) { *out << c.what; }

// The parameterised cases run as Files/DamagedFile, so the plain tests named DamagedFile further
// down form a suite of their own and need no parameter.
class DamagedFile : public testing::TestWithParam<BadFile> {};

TEST_P(DamagedFile, KeepsFreshRowsAndSaysSoOnce) {
  ScoreDirectory directory;
  const std::vector<char> bytes = GetParam().bytes();
  WriteBytes(directory.File(), bytes);

  std::unique_ptr<ScoreView> view;
  // Captured apart from standard error, to show that the complaint does not end up among the
  // game's normal output.
  testing::internal::CaptureStdout();
  std::string errors = StderrOf([&] { view = MakeView(); });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(RowsOf(*view), GetParam().rows);
  EXPECT_EQ(CountLines(errors), 1) << errors;
  // Loading must leave a damaged file byte for byte as it was; the rows in memory differ from it
  // until a save.
  EXPECT_EQ(ReadBytes(directory.File()), bytes);

  // The next save writes a whole table again.
  EnterScore(view.get(), 5000, "Fixer");
  // 5000 is above every row of every case, so the new entry is first whichever rows were lost, and
  // the reload must match the whole table in memory.
  auto reloaded = MakeView();
  EXPECT_EQ(RowsOf(*reloaded), RowsOf(*view));
  EXPECT_EQ(reloaded->Row(0).score, 5000);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFile,
                         testing::Values(BadFile{"Text",
                                                 [] {
                                                   return std::vector<char>{'h', 'i', '\n'};
                                                 },
                                                 FreshRows()},
                                         BadFile{"WrongTypes",
                                                 [] {
                                                   return Edited([](BMessage* m) {
                                                     m->RemoveName("N3");
                                                     m->AddInt32("N3", 7);
                                                     m->RemoveName("S5");
                                                     m->AddString("S5", "five");
                                                   });
                                                 },
                                                 CustomExcept({3, 5})},
                                         BadFile{"MissingFields",
                                                 [] {
                                                   // The same for an absent half: row 7 keeps its score
                                                   // and row 8 its name in the file, yet both rows
                                                   // become fresh.
                                                   return Edited([](BMessage* m) {
                                                     m->RemoveName("N7");
                                                     m->RemoveName("S8");
                                                   });
                                                 },
                                                 CustomExcept({7, 8})},
                                         BadFile{"OnlyBoardSize",
                                                 [] {
                                                   // A valid message without a single row: all ten are
                                                   // missing, and that still makes one line of
                                                   // complaint, not ten.
                                                   BMessage m;
                                                   m.AddInt32("BoardX", 25);
                                                   return m.Flatten();
                                                 },
                                                 FreshRows()}),
                         [](const testing::TestParamInfo<BadFile>& info) {
                           return info.param.what;
                         });

TEST(DamagedFile, TruncatedAtEveryLength) {
  const std::vector<char> whole = TableMessage(Custom()).Flatten();
  // Starts at 1 because an empty file is no damage and brings no complaint; stops one byte short
  // of the whole message.
  for (size_t length = 1; length < whole.size(); length++) {
    ScoreDirectory directory;
    std::vector<char> bytes(whole.begin(), whole.begin() + long(length));
    WriteBytes(directory.File(), bytes);
    std::unique_ptr<ScoreView> view;
    std::string errors = StderrOf([&] { view = MakeView(); });
    // A cut message is refused as a whole. Even when the early rows lie intact before the cut,
    // none of them is used.
    ASSERT_EQ(RowsOf(*view), FreshRows()) << "cut at " << length;
    ASSERT_EQ(CountLines(errors), 1) << "cut at " << length << ": " << errors;
    ASSERT_EQ(ReadBytes(directory.File()), bytes) << "cut at " << length;
  }
}

TEST(DamagedFile, RandomBytes) {
  // The fixed seed repeats the same files on every run, so the round number in a failure is enough
  // to find its bytes again.
  std::mt19937 random(20261222);
  for (int round = 0; round < 200; round++) {
    ScoreDirectory directory;
    std::vector<char> bytes(1 + random() % 600);
    for (char& byte : bytes) byte = char(random());
    // Half of them start like a real file, so the reader gets further in.
    if (round % 2 == 1) {
      std::vector<char> head = TableMessage(Custom()).Flatten();
      // Copies half of the shorter of the two, so neither buffer is overrun. A 100-byte file with
      // a longer head gets 50 real bytes followed by 50 random ones.
      std::copy(head.begin(), head.begin() + long(std::min(head.size(), bytes.size()) / 2),
                bytes.begin());
    }
    WriteBytes(directory.File(), bytes);
    std::unique_ptr<ScoreView> view;
    std::string errors = StderrOf([&] { view = MakeView(); });
    // Random bytes have no known right table, so the checks are limited to what must hold for any
    // input: at most one line, terminated names and an untouched file.
    EXPECT_LE(CountLines(errors), 1) << "round " << round;
    for (int32 i = 0; i < kHighScoreRows; i++)
      ASSERT_LT(strnlen(view->Row(i).name, 16), 16u) << "round " << round << ", row " << i;
    ASSERT_EQ(ReadBytes(directory.File()), bytes) << "round " << round;
  }
}

// Names longer than the field are cut to fit, at a character boundary; that is no damage.
TEST(ScoreFile, OverlongNamesAreCutToFit) {
  ScoreDirectory directory;
  std::vector<Row> rows = Custom();
  rows[2].name = std::string(40, 'x');
  rows[4].name = "ABCDEFGHIJKLMN\xE2\x82\xAC";  // the euro sign would end at byte 17
  rows[6].name = "ABCDEFGHIJKLMNO";             // exactly fills the field
  WriteTable(directory.File(), rows);
  std::unique_ptr<ScoreView> view;
  std::string errors = StderrOf([&] { view = MakeView(); });
  EXPECT_EQ(errors, "");
  EXPECT_STREQ(view->Row(2).name, std::string(15, 'x').c_str());
  // The field holds 15 bytes and a terminator. A plain cut at 15 would keep the first byte of the
  // three-byte sign, so the name ends before it, at 14.
  EXPECT_STREQ(view->Row(4).name, "ABCDEFGHIJKLMN");
  EXPECT_STREQ(view->Row(6).name, "ABCDEFGHIJKLMNO");
  // The row after the long names is intact, so cutting them did not spill over.
  EXPECT_STREQ(view->Row(7).name, "P7");
}

TEST(ScoreFile, EmptyFileGetsTheFreshTable) {
  ScoreDirectory directory;
  WriteBytes(directory.File(), {});
  // Zero bytes count as a new table, not a damaged one, so nothing is reported, unlike the
  // one-byte file in TruncatedAtEveryLength.
  std::string errors = StderrOf([] { MakeView(); });
  EXPECT_EQ(errors, "");
  EXPECT_EQ(RowsOf(*MakeView()), FreshRows());
}

// A file the game cannot open or write: fresh rows, one line at the start, and a save that
// keeps its row in memory with one more line.
void ExpectUnwritable() {
  // The caller first arranges a score path that cannot be opened. The view must still be usable:
  // it is made, shows fresh rows and accepts a score.
  std::unique_ptr<ScoreView> view;
  std::string errors = StderrOf([&] { view = MakeView(); });
  EXPECT_EQ(CountLines(errors), 1) << errors;
  EXPECT_EQ(RowsOf(*view), FreshRows());

  errors = StderrOf([&] { EnterScore(view.get(), 700, "Kept"); });
  EXPECT_EQ(CountLines(errors), 1) << errors;
  EXPECT_NE(errors.find("cannot save"), std::string::npos) << errors;
  EXPECT_EQ(view->Row(0).score, 700);
  EXPECT_STREQ(view->Row(0).name, "Kept");
}

TEST(UnwritableFile, DirectoryInItsPlace) {
  ScoreDirectory directory;
  // A directory cannot be opened for writing even by root, so this case needs no check of the
  // process's rights.
  std::filesystem::create_directory(directory.File());
  ExpectUnwritable();
  EXPECT_TRUE(std::filesystem::is_directory(directory.File()));
}

TEST(UnwritableFile, PathRunsThroughAFile) {
  ScoreDirectory outer;
  const std::string notADirectory = outer.Path() + "/plain";
  WriteBytes(notADirectory, {'x'});
  // Comes after the ScoreDirectory, whose own folder would otherwise be in use; here that folder
  // just holds the plain file. Nothing can be created below a regular file, whoever runs the test.
  ScoreView::SetScoreDirectory(notADirectory.c_str());
  ExpectUnwritable();
  EXPECT_EQ(ReadBytes(notADirectory), std::vector<char>{'x'});
}

// A file the player may read but not write: its table is still shown.
TEST(UnwritableFile, ReadOnlyFileIsStillRead) {
  ScoreDirectory directory;
  WriteTable(directory.File(), Custom());
  // Replaces all mode bits, so it has to follow the writing of the table.
  std::filesystem::permissions(directory.File(), std::filesystem::perms::owner_read);
  ModesBindRoot modes;
  // Mode bits do not stop a process with root's rights, so the refusal is tried out first; without
  // it the expectations below would not apply.
  if (!ModesBindRoot::Denied(directory.File(), O_WRONLY))
    GTEST_SKIP() << "this process writes a read-only file (root, without a way to drop "
                    "CAP_DAC_OVERRIDE)";
  std::unique_ptr<ScoreView> view;
  std::string errors = StderrOf([&] { view = MakeView(); });
  // The line is about writing, as every row was read.
  EXPECT_EQ(CountLines(errors), 1) << errors;
  EXPECT_EQ(RowsOf(*view), Custom());
  errors = StderrOf([&] { EnterScore(view.get(), 2000, "Kept"); });
  EXPECT_EQ(CountLines(errors), 1) << errors;
  EXPECT_EQ(view->Row(0).score, 2000);
}

}  // namespace

namespace {

// The game's own place for the file: beside the running executable.
TEST(ScoreFileLocation, BesideTheExecutable) {
  // Clears a folder set by an earlier test, so the default location is used.
  ScoreView::SetScoreDirectory(nullptr);
  const std::filesystem::path expected =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / kHighScoreFileName;
  // This is a real folder and not a temporary one, so a table that was there before the test is
  // kept at the end.
  const bool existed = std::filesystem::exists(expected);
  std::string path;
  std::string errors;
  // The view is made inside the application's callback, so there is an application to ask for its
  // place. The path is copied into a string before the temporary view goes, and both strings are
  // declared before the app so that they outlive it.
  zv::testing::HeadlessApp app([&] { errors = StderrOf([&] { path = MakeView()->ScorePath(); }); });
  app.WaitIdle();
  EXPECT_EQ(path, expected.string());
  EXPECT_EQ(errors, "");
  EXPECT_TRUE(std::filesystem::exists(expected));
  if (!existed) std::filesystem::remove(expected);
}

// With no application to ask, the table lives in the current directory, and the player is told.
TEST(ScoreFileLocation, WithoutAnApplicationTheCurrentDirectory) {
  ScoreDirectory directory;
  // The ScoreDirectory serves just as a temporary folder to stand in; its setting is cleared again
  // here.
  ScoreView::SetScoreDirectory(nullptr);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(directory.Path());
  std::unique_ptr<ScoreView> view;
  std::string errors = StderrOf([&] { view = MakeView(); });
  // The current directory belongs to the whole process, so it is put back before any check. The
  // path must therefore be absolute to match below.
  std::filesystem::current_path(before);
  EXPECT_EQ(CountLines(errors), 1) << errors;
  // The system reports the current directory with symbolic links resolved, so the expected folder
  // is resolved too.
  EXPECT_EQ(std::filesystem::path(view->ScorePath()),
            std::filesystem::canonical(directory.Path()) / kHighScoreFileName);
  EXPECT_TRUE(std::filesystem::exists(directory.File()));
}

}  // namespace
