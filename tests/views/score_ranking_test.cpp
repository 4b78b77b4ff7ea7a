// Ranking a new score into the table: where it goes, what moves, the trace, and the stored name.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "tests/views/ScoreFiles.h"
#include "toolkit/interface/BTextControl.h"

using namespace score_test;

namespace {

// Offers `score` as the end of a game would, types `name` and saves; returns the trace.
std::string Enter(ScoreView* view, int32 score, const char* name) {
  view->Display(kDisplayNewScore, score);
  view->NameControl()->SetText(name);
  testing::internal::CaptureStdout();
  view->AddToHighScore();
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

std::vector<Row> Descending(std::initializer_list<int32> scores) {
  std::vector<Row> rows;
  char name[8];
  for (int32 score : scores) {
    snprintf(name, sizeof name, "r%d", int(rows.size()));
    rows.push_back({name, score});
  }
  return rows;
}

struct RankCase {
  const char* what;
  std::vector<Row> before;  // empty: a fresh table, as on a first start
  int32 score;
  const char* trace;
  std::vector<Row> after;
};

// Failures and test listings name the case, not its bytes.
void PrintTo(const RankCase& c, std::ostream* out) { *out << c.what; }

class Ranking : public testing::TestWithParam<RankCase> {};

TEST_P(Ranking, PlacesTheScoreAndKeepsTenRows) {
  const RankCase& c = GetParam();
  ScoreDirectory directory;
  if (!c.before.empty()) WriteTable(directory.File(), c.before);
  auto view = MakeView();

  EXPECT_EQ(Enter(view.get(), c.score, "new"), c.trace);
  EXPECT_EQ(RowsOf(*view), c.after);
  for (int32 i = 0; i < kHighScoreRows; i++) {
    EXPECT_EQ(view->Row(i).boardX, 25);
    EXPECT_EQ(view->Row(i).boardY, 12);
  }
  // Saved at once: the next start reads the same table.
  auto reloaded = MakeView();
  EXPECT_EQ(RowsOf(*reloaded), c.after);
}

std::vector<Row> With(std::vector<Row> rows, size_t index, Row row) {
  rows.insert(rows.begin() + long(index), row);
  rows.pop_back();
  return rows;
}

const std::vector<Row> kSteps = Descending({900, 500, 500, 300, 200, 200, 200, 200, 200, 200});
const std::vector<Row> kSpread = Descending({900, 800, 700, 600, 500, 100, 90, 80, 70, 60});

INSTANTIATE_TEST_SUITE_P(
    Table, Ranking,
    testing::Values(
        RankCase{"NewBestOnFreshTable", {}, 150, "9876543210", With(FreshRows(), 0, {"new", 150})},
        // Equal to the tenth qualifies, and takes the tenth row's place.
        RankCase{"EqualToTheTenth", {}, 100, "9", With(FreshRows(), 9, {"new", 100})},
        RankCase{"EqualScoresRankBelow", kSteps, 500, "98765432", With(kSteps, 3, {"new", 500})},
        RankCase{"EqualToTheBestAboveTheSecond", kSteps, 900, "9876543210",
                 With(kSteps, 0, {"new", 900})},
        RankCase{
            "BelowTheBest", Descending({1000, 500, 400, 300, 200, 100, 100, 100, 100, 100}), 900,
            "9876543210",
            With(Descending({1000, 500, 400, 300, 200, 100, 100, 100, 100, 100}), 1, {"new", 900})},
        RankCase{"DirectlyBelowRowFour", kSpread, 300, "987654", With(kSpread, 5, {"new", 300})},
        RankCase{"EqualToTheLowestOfSteps", kSteps, 200, "9", With(kSteps, 9, {"new", 200})}),
    [](const testing::TestParamInfo<RankCase>& info) { return info.param.what; });

TEST(HighScoreQualifies, AtLeastOneRowsScore) {
  ScoreDirectory directory;
  auto fresh = MakeView();
  EXPECT_FALSE(fresh->IsAHighScore(99));
  EXPECT_TRUE(fresh->IsAHighScore(100));
  EXPECT_TRUE(fresh->IsAHighScore(5000));

  // A table out of order qualifies a score that beats any row.
  fresh.reset();
  WriteTable(directory.File(), Descending({50, 400, 400, 400, 400, 400, 400, 400, 400, 400}));
  auto unordered = MakeView();
  EXPECT_TRUE(unordered->IsAHighScore(50));
  EXPECT_FALSE(unordered->IsAHighScore(49));
}

// A score equal to the tenth row's ranks below it: it takes the tenth row's place, and
// nothing else moves.
TEST(HighScoreEntry, NeverWritesPastTheTenthRow) {
  ScoreDirectory directory;
  std::vector<Row> rows = Descending({900, 500, 100, 100, 100, 100, 100, 100, 100, 100});
  WriteTable(directory.File(), rows);
  auto view = MakeView();
  ASSERT_TRUE(view->IsAHighScore(100));
  EXPECT_EQ(Enter(view.get(), 100, "late"), "9");
  rows[9] = {"late", 100};
  EXPECT_EQ(RowsOf(*view), rows);
}

// A file's rows out of order are put in order as they are loaded, equal scores as they came,
// so a new score never takes the place of a better one.
TEST(HighScoreEntry, RanksIntoATableSortedOnLoad) {
  ScoreDirectory directory;
  WriteTable(directory.File(), Descending({500, 100, 100, 100, 100, 100, 100, 100, 100, 50000}));
  auto view = MakeView();
  EXPECT_EQ(RowsOf(*view), (std::vector<Row>{{"r9", 50000},
                                             {"r0", 500},
                                             {"r1", 100},
                                             {"r2", 100},
                                             {"r3", 100},
                                             {"r4", 100},
                                             {"r5", 100},
                                             {"r6", 100},
                                             {"r7", 100},
                                             {"r8", 100}}));
  EXPECT_EQ(Enter(view.get(), 850, "late"), "9876543210");
  EXPECT_EQ(view->Row(0).score, 50000);
  EXPECT_STREQ(view->Row(1).name, "late");
  EXPECT_STREQ(view->Row(9).name, "r7");
}

struct NameCase {
  const char* what;
  const char* typed;
  const char* stored;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.what; }

class StoredName : public testing::TestWithParam<NameCase> {};

TEST_P(StoredName, KeepsAtMostFourteenBytesOfWholeCharacters) {
  ScoreDirectory directory;
  auto view = MakeView();
  Enter(view.get(), 150, GetParam().typed);
  EXPECT_STREQ(view->Row(0).name, GetParam().stored);
  EXPECT_LE(strlen(view->Row(0).name), 14u);
  auto reloaded = MakeView();
  EXPECT_STREQ(reloaded->Row(0).name, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Names, StoredName,
    testing::Values(
        NameCase{"Empty", "", ""}, NameCase{"FourteenBytes", "ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN"},
        NameCase{"TwentyBytes", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMN"},
        NameCase{"TwoByteCharacterEndsAtFourteen", "ABCDEFGHIJKL\xC3\xA9", "ABCDEFGHIJKL\xC3\xA9"},
        NameCase{"TwoByteCharacterAcrossTheCut", "ABCDEFGHIJKLM\xC3\xA9", "ABCDEFGHIJKLM"},
        NameCase{"ThreeByteCharacterAcrossTheCut", "ABCDEFGHIJKL\xE2\x82\xAC", "ABCDEFGHIJKL"},
        NameCase{"FourByteCharacterAcrossTheCut", "ABCDEFGHIJK\xF0\x9F\x98\x80Z", "ABCDEFGHIJK"},
        NameCase{"CombiningMarkEndsAtFourteen", "ABCDEFGHIJKe\xCC\x81", "ABCDEFGHIJKe\xCC\x81"},
        NameCase{"CombiningMarkAcrossTheCut", "ABCDEFGHIJKLMe\xCC\x81", "ABCDEFGHIJKLM"},
        NameCase{"SecondMarkAcrossTheCut", "ABCDEFGHIJe\xCC\x81\xCC\xA3", "ABCDEFGHIJ"},
        NameCase{"SevenTwoByteCharacters",
                 "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
                 "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.what; });

}  // namespace
