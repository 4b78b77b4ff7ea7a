// A long run of random presses, keys and commands through the game's own window, with the
// rules, the views and the table checked after every step, and memory that stays level.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>

#include "tests/app/GameSession.h"
#include "tests/app/SoakRun.h"
#include "tests/app/Sanitizers.h"
#include "tests/app/TraceLines.h"

namespace {

constexpr bool kThreadSanitizer = sanitizers::kThread;
constexpr bool kSanitized = sanitizers::kAny;

// ZV_SOAK_STEPS overrides the length. ThreadSanitizer watches every pixel that a repaint
// writes, some fifty times slower than without it, so it runs a fiftieth: the run is one
// thread's work, and the threads meet only at the queue, which that many steps cover.
int StepCount() {
  if (const char* steps = std::getenv("ZV_SOAK_STEPS")) return std::atoi(steps);
  return kThreadSanitizer ? 2000 : 100000;
}

// Standard output into a file while the run prints its trace, so that it can be read back.
class CapturedStdout {
public:
  explicit CapturedStdout(const std::string& path) : fPath(path) {
    fflush(stdout);
    fSaved = dup(1);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    close(fd);
  }
  void End() {
    if (fSaved < 0) return;
    fflush(stdout);
    dup2(fSaved, 1);
    close(fSaved);
    fSaved = -1;
  }
  ~CapturedStdout() { End(); }
  const std::string& Path() const { return fPath; }

private:
  std::string fPath;
  int fSaved = -1;
};

TEST_F(GameSession, SoakOfRandomPressesAndCommands) {
  const int steps = StepCount();
  const int warmUp = std::min(1000, steps);
  soak::SoakRun run(fWindow, 20261222, steps, warmUp);
  std::promise<void> finished;
  std::future<void> done = finished.get_future();

  CapturedStdout captured(fDirectory.Path() + "/stdout.txt");
  const auto start = std::chrono::steady_clock::now();
  run.Start([&] { finished.set_value(); });
  // Only a hang could take this long.
  const bool ended = done.wait_for(std::chrono::minutes(30)) == std::future_status::ready;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  captured.End();
  ASSERT_TRUE(ended) << "the run hangs";

  const soak::Report& report = run.Result();
  EXPECT_EQ(report.failure, "");
  std::fprintf(stderr,
               "soak: %d steps in %.1f s (%.0f steps/s); %d moves, %d undone, %d games ended, "
               "%d reached the table, %d saved; VmRSS %ld kB after %d steps, %ld kB at the end\n",
               report.steps, seconds, report.steps / seconds, report.removals, report.undos,
               report.gamesEnded, report.entries, report.saves, report.rssAfterWarmUpKb, warmUp,
               report.rssAtEndKb);
  RecordProperty("steps_per_second", int(report.steps / seconds));
  RecordProperty("rss_growth_kb", int(report.rssAtEndKb - report.rssAfterWarmUpKb));
  if (!report.failure.empty()) return;
  ASSERT_EQ(report.steps, steps);

  // Every row of the state table was taken, and games went both ways at their end, in a run
  // long enough for the table to fill up.
  using soak::Kind;
  using soak::State;
  auto taken = [&](State state, Kind kind) { return report.transitions[int(state)][int(kind)]; };
  if (steps >= 50000) {
    for (State state : {State::kEntry, State::kTable})
      for (Kind kind : {Kind::kNew, Kind::kLastGame, Kind::kUndo, Kind::kHighScores, Kind::kSave,
                        Kind::kCancel, Kind::kOk, Kind::kPress})
        EXPECT_GT(taken(state, kind), 0) << "state " << int(state) << ", step " << int(kind);
    EXPECT_GT(report.entries, 0);
    EXPECT_GT(report.gamesEnded, report.entries) << "no game ended below the table";
    EXPECT_GT(report.undos, 0);
  }

  std::ifstream printed(captured.Path());
  const trace_lines::Trace trace = trace_lines::Read(printed);
  EXPECT_EQ(trace.stray, "") << "standard output carries a line that is no trace";
  EXPECT_EQ(trace.pressLines, report.pressLines);
  EXPECT_EQ(trace.presses, report.pressTrace) << "the presses' trace lines differ";
  EXPECT_EQ(trace.ranking, report.rankingTrace) << "the ranking's traces differ";

  // The table on disk is the one in memory.
  auto* scores = dynamic_cast<ScoreView*>(fWindow->FindView("ScoreView"));
  auto reloaded = score_test::MakeView();
  ASSERT_TRUE(fWindow->Lock());
  EXPECT_EQ(score_test::RowsOf(*reloaded), score_test::RowsOf(*scores));
  fWindow->Unlock();

  if (kSanitized) {
    std::fprintf(stderr,
                 "soak: memory not judged under a sanitizer, whose own bookkeeping grows\n");
  } else {
    EXPECT_LE(report.rssAtEndKb - report.rssAfterWarmUpKb, 1024)
        << "resident memory grew from " << report.rssAfterWarmUpKb << " kB to " << report.rssAtEndKb
        << " kB";
  }
}

}  // namespace
