// Nested rollout policy adaptation under the benchmark's rules: the line it returns, replayed by
// a plain model of those rules written here, scores exactly what it claims and plays to the end;
// under the game's, its lines replay on the search's board, loops cut short included.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine/search/Nrpa.h"
#include "engine/search/SearchBoard.h"
#include "engine/search/SearchTypes.h"
#include "engine/search/Solver.h"
#include "tests/engine/search/PlainBoard.h"

namespace {

// A 15 x 15 deal of `kinds` colours, the same in both models.
SearchBoard Deal(uint64_t seed, int kinds, PlainBoard& plain) {
  SearchRandom random(seed);
  SearchBoard board(SearchRules::kBenchmark, 15, 15);
  plain = {std::vector<std::vector<int>>(15), 15, true};
  for (int c = 0; c < 15; c++)
    for (int r = 0; r < 15; r++) {
      const int kind = 1 + int(random.Below(uint32_t(kinds)));
      board.Put(c, r, kind);
      plain.columns[size_t(c)].push_back(kind);
    }
  board.Settle();
  return board;
}

TEST(SearchNrpa, SolvedLineReplaysInThePlainRulesToItsTotal) {
  struct Case {
    int kinds, level, threads;
    int teams;
    int64_t playouts;
  };
  // One level, two levels on one thread, one team of three threads and two teams of one.
  // Three kinds clear often, which the 1000 must be counted for.
  const Case cases[] = {{5, 1, 1, 1, 100}, {5, 2, 1, 1, 400}, {3, 2, 3, 1, 300}, {5, 2, 2, 2, 300}};
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message()
                 << k.kinds << " kinds, level " << k.level << ", " << k.threads << " threads");
    PlainBoard plain;
    const SearchBoard board = Deal(uint64_t(k.kinds * 10 + k.level), k.kinds, plain);
    SolveOptions options;
    options.method = SolveMethod::kNrpa;
    options.level = k.level;
    options.threads = k.threads;
    options.teams = k.teams;
    options.movePlayouts = k.playouts;
    options.seed = 5;
    const Solution s = Solve(board, options);
    ASSERT_FALSE(s.moves.empty());
    int32_t sum = 0;
    for (const SolvedMove& m : s.moves) {
      int size = 0;
      const int points = plain.Press(m.column, m.row, size);
      ASSERT_GE(points, 0) << m.column << "," << m.row << " removes nothing";
      ASSERT_EQ(size, m.size);
      ASSERT_EQ(points, m.points);
      sum += points;
    }
    EXPECT_FALSE(plain.HasGroup()) << "the line stops before the end";
    EXPECT_EQ(sum, s.total);
    // A fixed seed and a playout limit give the same line again, threads or not.
    const Solution again = Solve(board, options);
    EXPECT_EQ(again.total, s.total);
    ASSERT_EQ(again.moves.size(), s.moves.size());
    for (size_t i = 0; i < s.moves.size(); i++) EXPECT_EQ(again.moves[i].column, s.moves[i].column);
  }
}

// The weight a playout drew a kept code with: its slot's, and the spared weight for a move of
// the spared kind held back.
double Drawn(const Nrpa::Policy& policy, uint32_t code, double spared) {
  return std::exp(double(policy[Nrpa::Slot(code)])) * (code & Nrpa::kSparedMark ? spared : 1.0);
}

// A line's chance under a policy, worked out from the steps it kept.
double LineChance(const Nrpa::Policy& policy, const Nrpa::Line& line, double spared) {
  double chance = 1;
  uint32_t from = 0;
  for (size_t k = 0; k < line.codes.size(); k++) {
    double sum = 0;
    for (uint32_t i = from; i < line.ends[k]; i++) sum += Drawn(policy, line.legal[i], spared);
    chance *= Drawn(policy, line.codes[k], spared) / sum;
    from = line.ends[k];
  }
  return chance;
}

// Adapting an empty policy towards a playout's line: at each step the chosen move's weight up
// by kAlpha and every move the step could choose down by kAlpha times its chance there, all
// worked out on the policy as it was. A second adaptation makes the line likelier again. With
// the spared kind left out every move of a step is as likely; drawn at its spared weight, its
// moves are among the step's and count for less.
TEST(SearchNrpa, AdaptingTowardsALineMakesItLikelier) {
  for (double spared : {0.0, Nrpa::kSparedWeight}) {
    SCOPED_TRACE(::testing::Message() << "spared weight " << spared);
    PlainBoard plain;
    const BitBoard board(Deal(3, 4, plain));
    Nrpa search(1, 0, spared);
    search.Start(board, SearchLimits{});
    Nrpa::Policy policy = Nrpa::EmptyPolicy();
    const Nrpa::Line line = search.Playout(policy);
    ASSERT_GT(line.codes.size(), 2u);
    const bool marked = std::any_of(line.legal.begin(), line.legal.end(),
                                    [](uint32_t c) { return (c & Nrpa::kSparedMark) != 0; });
    EXPECT_EQ(marked, spared > 0);
    std::map<uint32_t, double> expected;
    uint32_t from = 0;
    for (size_t k = 0; k < line.codes.size(); k++) {
      double sum = 0;
      for (uint32_t i = from; i < line.ends[k]; i++) sum += Drawn(policy, line.legal[i], spared);
      expected[Nrpa::Slot(line.codes[k])] += Nrpa::kAlpha;
      for (uint32_t i = from; i < line.ends[k]; i++)
        expected[Nrpa::Slot(line.legal[i])] -=
            Nrpa::kAlpha * Drawn(policy, line.legal[i], spared) / sum;
      from = line.ends[k];
    }
    const double before = LineChance(policy, line, spared);
    search.Adapt(policy, line);
    for (const auto& [slot, change] : expected) EXPECT_NEAR(policy[slot], change, 1e-4) << slot;
    const double once = LineChance(policy, line, spared);
    EXPECT_GT(once, before);
    search.Adapt(policy, line);
    EXPECT_GT(LineChance(policy, line, spared), once);
  }
}

// From an empty policy the first press takes a group of the spared kind as often as its share
// of the weights says: each such group weighs the spared weight against 1 for the others. At a
// spared weight of 0 none is ever offered while other kinds have groups.
TEST(SearchNrpa, SparedKindIsDrawnAtItsWeightWhileOthersRemain) {
  for (double spared : {0.0, Nrpa::kSparedWeight, 0.5}) {
    SCOPED_TRACE(::testing::Message() << "spared weight " << spared);
    PlainBoard plain;
    const BitBoard board(Deal(17, 5, plain));
    Nrpa search(4, 0, spared);
    search.Start(board, SearchLimits{});
    const Nrpa::Policy policy = Nrpa::EmptyPolicy();
    constexpr int kPlayouts = 4000;
    int taken = 0;
    double share = 0;
    for (int p = 0; p < kPlayouts; p++) {
      const Nrpa::Line line = search.Playout(policy);
      const auto first = line.legal.begin();
      const auto held = std::count_if(first, first + line.ends[0], [](uint32_t c) {
        return (c & Nrpa::kSparedMark) != 0;
      });
      if (spared == 0) ASSERT_EQ(held, 0);
      else ASSERT_GT(held, 0);
      share = spared * double(held) / (spared * double(held) + double(line.ends[0] - held));
      taken += (line.codes[0] & Nrpa::kSparedMark) != 0;
    }
    // Four standard deviations of the count either way.
    const double sd = std::sqrt(kPlayouts * share * (1 - share));
    EXPECT_NEAR(taken, kPlayouts * share, 4 * sd + 1);
  }
}

// A search stopped at its first playout, deep inside its levels, still answers with a whole
// line from the board that replays to its score; a board with no move gives the empty line.
TEST(SearchNrpa, StoppedSearchStillGivesAWholeLine) {
  PlainBoard plain;
  const BitBoard board(Deal(9, 4, plain));
  SearchLimits limits;
  limits.playouts = 1;
  SearchLine line;
  Nrpa(1).Run(board, Nrpa::kMaxLevel, limits, line);
  BitBoard replay = board;
  EXPECT_GT(line.score, 0);
  EXPECT_EQ(PlayLine(replay, line.presses), line.score);
  EXPECT_FALSE(replay.HasMove());

  SearchBoard single(SearchRules::kBenchmark, 2, 1);
  single.Put(0, 0, 1);
  single.Put(1, 0, 2);
  single.Settle();
  SearchLine none;
  Nrpa(1).Run(BitBoard(single), 2, limits, none);
  EXPECT_EQ(none.score, 0);
  EXPECT_TRUE(none.presses.empty());
}

// Under the game's rules a press on a group with loops can select only part of it, and which
// part depends on the cell: every line the adaptation returns must press the cells that make
// the selections it scored. Two and three kinds make loops everywhere.
TEST(SearchNrpa, UnderTheGamesRulesItsLinesPressTheCellsThatMakeThem) {
  for (int kinds : {2, 3}) {
    for (uint64_t seed = 1; seed <= 3; seed++) {
      SCOPED_TRACE(::testing::Message() << kinds << " kinds, seed " << seed);
      SearchRandom random(seed * 7 + uint64_t(kinds));
      SearchBoard board(SearchRules::kGame, 25, 12);
      for (int c = 0; c < 25; c++)
        for (int r = 0; r < 12; r++) board.Put(c, r, 1 + int(random.Below(uint32_t(kinds))));
      board.Settle();
      SearchLimits limits;
      limits.playouts = 60;
      SearchLine line;
      BitBoard replay(board);
      Nrpa(seed).Run(replay, 1, limits, line);
      ASSERT_GT(line.score, 0);
      EXPECT_EQ(PlayLine(replay, line.presses), line.score);
      EXPECT_FALSE(replay.HasMove());
    }
  }
}

}  // namespace

// The teams spare the most numerous kind, and take turns only among the kinds that come close.
TEST(SearchNrpa, TeamsTakeTurnsOnlyAmongKindsThatComeClose) {
  const struct {
    int counts[5];  // pieces of kinds 1 to 5
    int spared[5];  // what teams 0 to 4 spare
  } cases[] = {
      {{30, 60, 30, 30, 30}, {2, 2, 2, 2, 2}},  // one kind far ahead
      {{45, 45, 45, 45, 45}, {1, 2, 3, 4, 5}},  // all alike: ties to the lower kind
      {{49, 46, 37, 46, 47}, {1, 5, 2, 4, 1}},  // 37 is under nine tenths of 49
  };
  for (const auto& c : cases) {
    SearchBoard board(SearchRules::kBenchmark, 15, 15);
    int cell = 0;
    for (int kind = 1; kind <= 5; kind++)
      for (int n = 0; n < c.counts[kind - 1]; n++, cell++) board.Put(cell / 15, cell % 15, kind);
    board.Settle();
    for (int team = 0; team < 5; team++)
      EXPECT_EQ(SparedKind(BitBoard(board), team), c.spared[team])
          << "team " << team << " of counts " << c.counts[0] << " " << c.counts[1] << " ...";
  }
}
