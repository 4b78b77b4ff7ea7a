// The searches' answers replayed on the engine itself: the solver's line scores what it claims,
// a hint's cell selects the group it names, and a fixed seed gives the same hint again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/MatchEngine.h"
#include "engine/search/HintSearch.h"
#include "engine/search/NestedSearch.h"
#include "engine/search/Nrpa.h"
#include "engine/search/SearchBoard.h"
#include "engine/search/SearchMoves.h"
#include "engine/search/SearchTypes.h"
#include "engine/search/Solver.h"

namespace {

void DealSeed(MatchEngine& e, unsigned seed) {
  srand(seed);
  e.NewBoard();
}

// Every level of nested search under a playout limit alone, which must end even where the last
// presses leave nothing to play out.
TEST(SearchPlay, SolverLineReplaysInTheEngineToItsTotal) {
  const struct {
    SolveMethod method;
    int level;
  } searches[] = {{SolveMethod::kNested, 1},
                  {SolveMethod::kNested, 2},
                  {SolveMethod::kNested, 3},
                  {SolveMethod::kNrpa, 2}};
  for (const auto& [method, level] : searches) {
    for (unsigned seed : {1u, 7u, 42u}) {
      SCOPED_TRACE(testing::Message() << "level " << level << ", seed " << seed);
      MatchEngine e;
      DealSeed(e, seed);
      SolveOptions options;
      options.method = method;
      options.level = level;
      options.movePlayouts = 40;
      options.threads = 2;
      options.seed = seed;
      const Solution s = Solve(SearchBoard::FromEngine(e), options);
      ASSERT_FALSE(s.moves.empty());
      int32_t sum = 0;
      for (const SolvedMove& m : s.moves) {
        ASSERT_FALSE(e.fGameOver);
        e.PressCell(m.column, m.row);
        ASSERT_TRUE(e.fHilighted) << m.column << "," << m.row << " selects nothing";
        ASSERT_EQ(e.fSelectCount, m.size);
        e.PressCell(m.column, m.row);
        ASSERT_EQ(e.fCurrentPlay, m.points);
        sum += m.points;
      }
      EXPECT_TRUE(e.fGameOver) << "the line stops before the end";
      EXPECT_EQ(e.GetScore(), s.total);
      EXPECT_EQ(sum, s.total);
    }
  }
}

// Hints followed at every move of a game: each cell selects what the hint names, and the kept
// line means the game ends at least as well as the first hint's line promised, on one thread
// and with the top level's moves shared out over several.
TEST(SearchPlay, FollowedHintsSelectWhatTheyNameAndKeepTheirPromise) {
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    MatchEngine e;
    DealSeed(e, 5);
    HintSearch search(3);
    const HintBudget budget{10.0, 60, threads};
    int32_t promised = -1;
    while (!e.fGameOver) {
      const SearchBoard b = SearchBoard::FromEngine(e);
      const Hint hint = search.Find(b, budget);
      ASSERT_TRUE(hint.found);
      if (promised < 0) promised = hint.lineScore;
      e.PressCell(hint.column, hint.row);
      ASSERT_TRUE(e.fHilighted);
      ASSERT_EQ(e.fSelectCount, hint.size);
      for (int c = 1; c <= e.fBoardX; c++)
        for (int r = 1; r <= e.fBoardY; r++) {
          const int i = b.IndexOfCell(c, r);
          ASSERT_EQ(e.fSelectList[c][r] > 0, hint.cells.Has(i)) << c << "," << r;
        }
      const int32_t before = e.GetScore();
      e.PressCell(hint.column, hint.row);
      ASSERT_EQ(e.GetScore() - before, hint.points);
    }
    EXPECT_GE(e.GetScore(), promised);
    // No move left: no hint.
    EXPECT_FALSE(search.Find(SearchBoard::FromEngine(e), budget).found);
  }
}

TEST(SearchPlay, HintForAFixedSeedIsReproducible) {
  MatchEngine e;
  DealSeed(e, 11);
  const SearchBoard b = SearchBoard::FromEngine(e);
  const HintBudget budget{10.0, 300};
  const Hint first = HintSearch(9).Find(b, budget);
  ASSERT_TRUE(first.found);
  for (int again = 0; again < 2; again++) {
    const Hint hint = HintSearch(9).Find(b, budget);
    EXPECT_EQ(hint.column, first.column);
    EXPECT_EQ(hint.row, first.row);
    EXPECT_EQ(hint.lineScore, first.lineScore);
  }
}

TEST(SearchPlay, CancelledHintFindsNothing) {
  MatchEngine e;
  DealSeed(e, 2);
  std::atomic<bool> cancel{true};
  for (const int threads : {1, 3})
    EXPECT_FALSE(
        HintSearch().Find(SearchBoard::FromEngine(e), HintBudget{10.0, 0, threads}, &cancel).found)
        << threads;
}

// The line a hint keeps carries the game on: after one hint searched with a budget, hints
// given one playout each follow the rest of its line, so every one of them still promises the
// first hint's total and the game scores at least that.
TEST(SearchPlay, HintsWithoutBudgetFollowTheKeptLine) {
  MatchEngine e;
  DealSeed(e, 5);
  HintSearch search(3);
  const Hint first = search.Find(SearchBoard::FromEngine(e), HintBudget{10.0, 300});
  ASSERT_TRUE(first.found);
  Hint hint = first;
  for (;;) {
    const int32_t before = e.GetScore();
    e.PressCell(hint.column, hint.row);
    e.PressCell(hint.column, hint.row);
    ASSERT_EQ(e.GetScore() - before, hint.points);
    if (e.fGameOver) break;
    hint = search.Find(SearchBoard::FromEngine(e), HintBudget{0.0, 1});
    ASSERT_TRUE(hint.found);
    EXPECT_GE(e.GetScore() + hint.lineScore, first.lineScore);
  }
  EXPECT_GE(e.GetScore(), first.lineScore);
}

// A cancel ends a search that nothing else would end within the hour, at every level of both
// searches, as soon as the first playout is over; the line met so far is kept. The playout
// limit is there only so that a search that missed the cancel fails here instead of running on.
TEST(SearchPlay, CancelEndsAnHourLongSearchAfterItsFirstPlayout) {
  MatchEngine e;
  DealSeed(e, 2);
  const BitBoard b(SearchBoard::FromEngine(e));
  std::atomic<bool> cancel{true};
  SearchLimits limits;
  limits.deadline = std::chrono::steady_clock::now() + std::chrono::hours(1);
  limits.playouts = 2000;
  limits.cancel = &cancel;
  auto everyLevel = [&](auto search, int maxLevel) {
    for (int level = 1; level <= maxLevel; level++) {
      SCOPED_TRACE(testing::Message() << "level " << level);
      auto fresh = search;
      SearchLine line;
      fresh.Run(b, level, limits, line);
      EXPECT_EQ(fresh.Playouts(), 1);
      BitBoard replay = b;
      EXPECT_GT(line.score, 0);
      EXPECT_EQ(PlayLine(replay, line.presses), line.score);
    }
  };
  everyLevel(NestedSearch(1), NestedSearch::kMaxLevel);
  everyLevel(Nrpa(1), Nrpa::kMaxLevel);

  // Set from another thread while the search runs, as the hint's worker is cancelled. The
  // pause only makes it likely that the search is under way by then.
  cancel = false;
  limits.playouts = 1000000;
  NestedSearch nested(1);
  SearchLine line;
  std::thread running([&] { nested.Run(b, 2, limits, line); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  cancel = true;
  running.join();
  EXPECT_LT(nested.Playouts(), limits.playouts);
  EXPECT_GT(line.score, 0);
}

// Under the benchmark's rules, on the parallel deeper search, with no limit given: one pass a
// press, and the line scores what the solver says: two groups, either first, and the board is
// clear for 1000 more.
TEST(SearchPlay, BenchmarkSolveWithoutLimitsEndsAndClears) {
  const char* rows[] = {"AAAA", "ABBA", "ABBA", "AAAA"};
  SearchBoard b(SearchRules::kBenchmark, 4, 4);
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) b.Put(c, 3 - r, rows[r][c] - 'A' + 1);
  b.Settle();
  SolveOptions options;
  options.level = 2;
  options.threads = 2;
  const Solution s = Solve(b, options);
  ASSERT_EQ(s.moves.size(), 2u);
  EXPECT_EQ(s.total, (4 - 2) * (4 - 2) + (12 - 2) * (12 - 2) + 1000);
  BitBoard replay(b);
  for (const SolvedMove& m : s.moves) {
    BoardBits cells;
    const int size = SelectOn(replay, replay.IndexOfCell(m.column, m.row), cells);
    ASSERT_EQ(size, m.size);
    ASSERT_EQ(replay.Remove(cells, size), m.points);
  }
  EXPECT_EQ(replay.Pieces(), 0);
}

}  // namespace
