// zorvane-solve-mpi run by mpirun as a player would run it: its ranks find the lines one
// process finds with as many threads, its lines replay, rank 0 alone speaks, and a rank that
// dies ends the job without a word of a board it had not finished.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/BoardText.h"
#include "tests/engine/solve/SolverRuns.h"

namespace {

// A folder of this test process's own, with the benchmark's boards in it.
class SolveMpi : public testing::Test {
protected:
  void SetUp() override {
    // CI runs as root, which mpirun refuses unless told.
    setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
    setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
    // mpirun's own hwloc would connect to the other tests' X servers, and end when one of them
    // does (the ranks keep off them themselves).
    setenv("HWLOC_COMPONENTS", "-gl", 0);
    fDir = testing::TempDir() + "solve-mpi-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(fDir.c_str(), 0700), 0);
    std::ofstream(Boards()) << BenchmarkBoards(3);
    // Three of the game's boards, letters from a fixed generator.
    std::ofstream game(GameBoards());
    uint32_t x = 99;
    fGame.assign(3, Rows(12, std::string(25, 'A')));
    for (Rows& rows : fGame) {
      for (std::string& row : rows) {
        for (char& cell : row) cell = char('A' + ((x = x * 1103515245u + 12345u) >> 16) % 5);
        game << row << '\n';
      }
      game << '\n';
    }
  }
  void TearDown() override { ASSERT_EQ(system(("rm -rf " + fDir).c_str()), 0); }

  std::string Boards() const { return fDir + "/boards.txt"; }
  std::string GameBoards() const { return fDir + "/game.txt"; }
  // mpirun starting `ranks` ranks, however few cores the machine has, by default none bound to
  // one core and none of mpirun's own words.
  static std::string Mpirun(int ranks, const char* how = "-q --bind-to none") {
    return std::string(ZV_MPIEXEC) + " " + how + " --oversubscribe -np " + std::to_string(ranks) +
           " " + ZV_SOLVE_MPI;
  }
  // The checker's word on `out`, a run on the boards.
  std::string Check(const std::string& out, int& status) const {
    std::ofstream(fDir + "/out.txt") << out;
    return CheckBenchmarkLines(Boards(), fDir + "/out.txt", status);
  }

  std::string fDir;
  std::vector<Rows> fGame;  // the game's boards, top row first
};

// With a playout limit a job's lines are fixed: its ranks' teams are one process's teams, each
// thread with the seed it has there, and the best line is chosen as one process chooses it.
TEST_F(SolveMpi, RanksFindTheLinesOfOneProcessWithAsManyThreads) {
  const std::string benchmark = "--rules benchmark --level 2 --playouts 400 --quiet --board ";
  const struct {
    int ranks;
    std::string job, alone;
  } cases[] = {
      {2, benchmark + Boards() + " --threads 2 --teams 2", "--threads 4 --teams 2"},
      {4, benchmark + Boards() + " --threads 1 --teams 4", "--threads 4 --teams 4"},
      // Four teams on two ranks, two on each.
      {2, benchmark + Boards() + " --threads 4 --teams 4", "--threads 8 --teams 4"},
      {1, "--seed 3 --playouts 20 --threads 1", ""},
  };
  for (const auto& c : cases) {
    const SolverRun job = RunCommand(Mpirun(c.ranks) + " " + c.job);
    ASSERT_EQ(job.status, 0) << c.job << "\n" << job.err;
    std::string alone = c.job;
    if (!c.alone.empty()) alone = alone.substr(0, alone.find(" --threads")) + " " + c.alone;
    const SolverRun one = RunCommand(std::string(ZV_SOLVE) + " " + alone);
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(job.out, one.out) << c.ranks << " ranks: " << c.job;
  }
}

// Timed runs on two and four ranks, under both rules: every line replays to its total.
TEST_F(SolveMpi, TimedRunsReplayUnderBothRules) {
  for (int ranks : {2, 4}) {
    const SolverRun benchmark = RunCommand(Mpirun(ranks) + " --rules benchmark --board " +
                                           Boards() + " --board-budget 0.3 --threads 1");
    ASSERT_EQ(benchmark.status, 0) << benchmark.err;
    int status = -1;
    const std::string said = Check(benchmark.out, status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find("checked 3 boards"), std::string::npos) << said;

    // Under the game's rules the ranks search before every press and all play the best line's.
    const SolverRun game = RunCommand(Mpirun(ranks) + " --seed 5 --budget 0.01 --threads 1");
    ASSERT_EQ(game.status, 0) << game.err;
    ReplayDeal(5, game.out);
  }
  // And with a playout limit and one thread a rank the game's presses are the same every run,
  // as they are for one process on one thread.
  const std::string fixed = Mpirun(2) + " --seed 5 --playouts 30 --threads 1";
  const SolverRun first = RunCommand(fixed);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(RunCommand(fixed).out, first.out);
  // The second rank searches apart from the first, and its lines count: the job's presses are
  // not those of its first rank alone.
  const SolverRun alone = RunCommand(std::string(ZV_SOLVE) + " --seed 5 --playouts 30 --threads 1");
  ASSERT_EQ(alone.status, 0) << alone.err;
  EXPECT_NE(first.out, alone.out);
}

// Every rank reads rank 0's arguments and comes to the same answer: one line says it, and every
// rank ends with the solver's status for it.
TEST_F(SolveMpi, RankZeroAloneAnswersRefusesAndWarns) {
  const struct {
    std::string args;
    int status;
    std::string out, err;
  } cases[] = {
      {"--seed 1 --threads 0", 2, "",
       "zorvane-solve-mpi: --threads: \"0\" is not a whole number from 1 to 256\n"},
      {"--rules benchmark --board " + fDir, 1, "",
       "zorvane-solve-mpi: " + fDir + ": a directory, not a board file\n"},
      {"--board " + Boards(), 1, "",
       "zorvane-solve-mpi: " + Boards() +
           ": board 1 is 15 x 15; the game's rules play on 25 x 12\n"},
      // The plain solver's version, under this executable's name.
      {"--version", 0,
       "zorvane-solve-mpi" +
           RunCommand(std::string(ZV_SOLVE) + " --version").out.substr(strlen("zorvane-solve")),
       ""},
  };
  for (const auto& c : cases) {
    const SolverRun run = RunCommand(Mpirun(3) + " " + c.args);
    EXPECT_EQ(run.status, c.status) << c.args;
    EXPECT_EQ(run.out, c.out) << c.args;
    EXPECT_EQ(run.err, c.err) << c.args;
  }
  // Bound to a core a rank, as mpirun binds two ranks unless told, two threads take turns on
  // each: rank 0 says so, once, and the job goes on.
  const SolverRun bound = RunCommand(Mpirun(2, "-q") + " --seed 1 --playouts 5 --threads 2");
  EXPECT_EQ(bound.status, 0);
  EXPECT_EQ(bound.err.find("zorvane-solve-mpi: ranks 0, 1: more threads than the cores they "
                           "may run on (mpirun binds a rank to one core"),
            0u)
      << bound.err;
  EXPECT_EQ(std::count(bound.err.begin(), bound.err.end(), '\n'), 1) << bound.err;
  const SolverRun help = RunCommand(Mpirun(2) + " --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.find("usage: zorvane-solve-mpi (--seed N | --board FILE)"), 0u) << help.out;
  EXPECT_EQ(help.out.find("usage:", 1), std::string::npos) << "printed more than once";
  EXPECT_NE(help.out.find("--teams the job's"), std::string::npos) << help.out;
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// The progress line goes to mpirun's terminal from rank 0, and takes nothing from the lines.
TEST_F(SolveMpi, ShowsTheProgressLineOnMpirunsTerminal) {
  const std::string args =
      " --rules benchmark --level 2 --playouts 300 --threads 1 --board " + Boards();
  const SolverRun plain = RunCommand(Mpirun(2) + args);
  ASSERT_EQ(plain.status, 0) << plain.err;
  const SolverRun shown = RunCommand("script -qec '" + Mpirun(2) + args + "' /dev/null");
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("board 3 of 3: "), std::string::npos) << shown.out;
  // The terminal's "\r\n" read as "\n", and the line drawn ("\r", its text, "\033[K") and
  // cleared ("\r\033[K") away: the very lines of the run without a terminal.
  const std::string lines =
      std::regex_replace(std::regex_replace(shown.out, std::regex("\r\n"), "\n"),
                         std::regex("\r[^\r\n\033]*\033\\[K"), "");
  EXPECT_EQ(lines, plain.out);
}

// The process of rank `rank` of the job whose ranks carry `mark` in their environment, or 0.
pid_t RankProcess(const std::string& mark, int rank) {
  DIR* proc = opendir("/proc");
  pid_t found = 0;
  for (dirent* entry; proc && (entry = readdir(proc)) && !found;) {
    const pid_t pid = atoi(entry->d_name);
    if (pid <= 0) continue;
    const std::string environment = Slurp("/proc/" + std::string(entry->d_name) + "/environ");
    auto has = [&](const std::string& variable) {
      return environment.find('\0' + variable + '\0') != std::string::npos;
    };
    if (has(mark) && has("OMPI_COMM_WORLD_RANK=" + std::to_string(rank))) found = pid;
  }
  if (proc) closedir(proc);
  return found;
}

// A rank killed mid-job ends it with a status that is not 0 and a line naming the rank; what
// was printed before is whole boards, every line of them right. Under the game's rules, where
// the presses are decided one at a time.
TEST_F(SolveMpi, ARankThatDiesEndsTheJobLeavingOnlyWholeBoards) {
  const std::string mark = "ZV_SOLVE_MPI_TEST=" + std::to_string(getpid());
  const std::string out = fDir + "/job.txt", err = fDir + "/job-err.txt", ended = fDir + "/ended";
  const std::string job = "env " + mark + " " + Mpirun(2, "--bind-to none -x ZV_SOLVE_MPI_TEST") +
                          " --board " + GameBoards() + " --budget 0.02 --threads 1";
  ASSERT_EQ(system(("(timeout 30 " + job + " >" + out + " 2>" + err + " </dev/null; echo $? >" +
                    ended + ".part; mv " + ended + ".part " + ended + ") &")
                       .c_str()),
            0);
  auto waitFor = [](const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
  };
  // Killed once the first board is printed, while the second is being searched.
  ASSERT_TRUE(waitFor([&] { return Slurp(out).find("total") != std::string::npos; })) << Slurp(err);
  const pid_t victim = RankProcess(mark, 1);
  ASSERT_GT(victim, 0);
  ASSERT_EQ(kill(victim, SIGKILL), 0);
  ASSERT_TRUE(waitFor([&] { return access(ended.c_str(), F_OK) == 0; }));

  EXPECT_NE(std::stoi(Slurp(ended)), 0);
  const std::string said = Slurp(err);
  bool named = false;
  std::istringstream lines(said);
  for (std::string line; std::getline(lines, line);)
    named = named || (line.find("rank 1") != std::string::npos &&
                      line.find("signal 9") != std::string::npos);
  EXPECT_TRUE(named) << said;
  const std::string printed = Slurp(out);
  ASSERT_GE(printed.size(), 2u);
  const size_t last = printed.rfind('\n', printed.size() - 2);
  EXPECT_EQ(printed.compare(last + 1, 6, "total "), 0) << "an unfinished board: " << printed;
  EXPECT_EQ(printed.find("sum"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("board 3"), std::string::npos) << "killed too late: " << printed;
  // Every board printed replays to its total in the engine.
  size_t board = 0;
  for (size_t at = 0; (at = printed.find("board ", at)) != std::string::npos; board++) {
    ASSERT_EQ(printed.compare(at, 8, "board " + std::to_string(board + 1) + "\n"), 0) << printed;
    at += 8;
    MatchEngine e;
    LoadBoard(e, fGame[board]);
    ReplayInEngine(e, printed.substr(at, printed.find("board ", at) - at));
  }
  EXPECT_GE(board, 1u);
}

}  // namespace
