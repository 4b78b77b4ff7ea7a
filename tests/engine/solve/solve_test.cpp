// The solver beside the game: its board files, its command line, and the executable's output
// replayed in the engine.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/MatchEngine.h"
#include "engine/search/Nrpa.h"
#include "engine/solve/BoardFile.h"
#include "engine/solve/CommandLine.h"
#include "tests/engine/solve/SolverRuns.h"

namespace {

std::string Repeat(const std::string& line, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += line + "\n";
  return out;
}

TEST(SolveBoardFile, ReadsBothFormatsTopRowFirst) {
  std::vector<SearchBoard> boards;
  std::string error;
  // The game's letters: a B on the top row lands on row 1 of its column; the top of column 2
  // and all of the last column are empty, as play leaves a board.
  const std::string letters =
      "B." + std::string(22, 'A') + ".\n" + Repeat(std::string(24, 'C') + ".", 11);
  ASSERT_TRUE(ParseBoards(letters, SearchRules::kGame, boards, error)) << error;
  ASSERT_EQ(boards.size(), 1u);
  EXPECT_EQ(boards[0].Columns(), 25);
  EXPECT_EQ(boards[0].Rows(), 12);
  EXPECT_EQ(boards[0].Kind(boards[0].IndexOfCell(1, 1)), 2);
  EXPECT_EQ(boards[0].Kind(boards[0].IndexOfCell(2, 1)), 0);
  EXPECT_EQ(boards[0].Kind(boards[0].IndexOfCell(1, 12)), 3);
  EXPECT_EQ(boards[0].UsedColumns(), 24);

  // The benchmark's colours, two boards and a blank line between.
  const std::string row = "0 1 2 3 4 0 1 2 3 4 0 1 2 3 4 ";
  boards.clear();
  ASSERT_TRUE(
      ParseBoards(Repeat(row, 15) + "\n" + Repeat(row, 15), SearchRules::kBenchmark, boards, error))
      << error;
  ASSERT_EQ(boards.size(), 2u);
  EXPECT_EQ(boards[1].Rows(), 15);
  EXPECT_EQ(boards[1].Kind(boards[1].IndexOfCell(15, 15)), 5);
  EXPECT_EQ(boards[1].Pieces(), 225);
}

// A game board of 12 rows of 25 letters with `change` applied.
std::string GameBoard(void (*change)(std::vector<std::string>&)) {
  std::vector<std::string> rows(12, std::string(25, 'A'));
  change(rows);
  std::string out;
  for (const std::string& r : rows) out += r + "\n";
  return out;
}

TEST(SolveBoardFile, RefusesWhatIsNoBoard) {
  const std::string row15 = Repeat("0 1 2 3 4 0 1 2 3 4 0 1 2 3 4", 15);
  const struct {
    std::string text;
    SearchRules rules;
    const char* says;
  } cases[] = {
      {"AB\nAX\n", SearchRules::kGame, "line 2"},
      {"AAA\nAA\n", SearchRules::kGame, "different lengths"},
      {"", SearchRules::kGame, "no board"},
      {Repeat(std::string(26, 'A'), 12), SearchRules::kGame,
       "is 26 x 12; the game's rules play on 25 x 12"},
      {Repeat(std::string(25, 'A'), 11), SearchRules::kGame, "is 25 x 11;"},
      {Repeat(std::string(25, 'A'), 13), SearchRules::kGame, "is 25 x 13;"},
      {row15, SearchRules::kGame, "is 15 x 15; the game's rules play on 25 x 12"},
      {GameBoard([](auto&) {}), SearchRules::kBenchmark, "the benchmark's rules play on 15 x 15"},
      // The second board is the faulty one, and says so.
      {GameBoard([](auto&) {}) + "\n" + GameBoard([](auto& r) { r[11][2] = '.'; }),
       SearchRules::kGame, "board 2: column 3 has an empty cell under the piece on row 11"},
      {GameBoard([](auto& r) { r[5][0] = '.'; }), SearchRules::kGame,
       "column 1 has an empty cell under the piece on row 5"},
      {GameBoard([](auto& r) {
         for (auto& line : r) line[7] = '.';
       }),
       SearchRules::kGame, "column 8 is empty with pieces right of it"},
  };
  for (const auto& c : cases) {
    std::vector<SearchBoard> boards;
    std::string error;
    EXPECT_FALSE(ParseBoards(c.text, c.rules, boards, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// Runs zorvane-solve with `args`.
SolverRun RunSolver(const std::string& args) {
  return RunCommand(std::string(ZV_SOLVE) + " " + args);
}

TEST(SolveProgram, ItsPressesReplayInTheEngineToTheTotal) {
  const SolverRun run = RunSolver("--seed 3 --playouts 20 --threads 2");
  ASSERT_EQ(run.status, 0) << run.err;
  ReplayDeal(3, run.out);
}

// Under the benchmark's rules the solver's output is checked by a replay written from the rules
// alone (bench/check-benchmark-lines), which the benchmark runs use; here it must pass a real
// run and catch a total or a press that does not add up.
TEST(SolveProgram, BenchmarkLinesPassTheirIndependentCheck) {
  const std::string text = BenchmarkBoards(2);
  const std::string dir = testing::TempDir() + "check-" + std::to_string(getpid());
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  std::ofstream(dir + "/boards.txt") << text;
  const SolverRun run = RunSolver("--rules benchmark --board " + dir + "/boards.txt" +
                                  " --playouts 60 --threads 2 --level 1 --quiet");
  ASSERT_EQ(run.status, 0) << run.err;
  // The first press of the second board ("board 2", then its first press), one point more.
  const size_t second = run.out.find('\n', run.out.find("board 2")) + 1;
  const size_t space = run.out.find(' ', second);
  const size_t end = run.out.find('\n', space);
  const std::string raised = run.out.substr(0, space + 1) +
                             std::to_string(std::stoi(run.out.substr(space + 1, end - space)) + 1) +
                             run.out.substr(end);
  const struct {
    std::string out;
    int status;
    const char* says;
  } cases[] = {
      {run.out, 0, "checked 2 boards"},
      {raised, 1, "board 2: press 1"},
      {run.out.substr(0, run.out.rfind("sum")) + "sum 1\n", 1, "printed sum 1"},
  };
  for (const auto& c : cases) {
    std::ofstream(dir + "/out.txt") << c.out;
    int status = -1;
    const std::string said = CheckBenchmarkLines(dir + "/boards.txt", dir + "/out.txt", status);
    EXPECT_EQ(status, c.status) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
  unlink((dir + "/boards.txt").c_str());
  unlink((dir + "/out.txt").c_str());
  rmdir(dir.c_str());
}

// Every refusal is one line on standard error that names what is wrong, and nothing is played.
TEST(SolveProgram, RefusesBadArgumentsNamingThem) {
  const struct {
    const char* args;
    const char* says;
  } cases[] = {
      {"", "give --seed N or --board FILE"},
      {"--seed 1 --board x", "--seed and --board: give one of them"},
      {"--seed -4", "--seed: \"-4\" is not a whole number from 0 to 4294967295"},
      {"--seed 1e23", "--seed: \"1e23\" is not a whole number from 0 to 4294967295"},
      {"--seed 4294967296", "--seed: \"4294967296\""},
      {"--seed nan", "--seed: \"nan\""},
      {"--seed 7x", "--seed: \"7x\""},
      {"--seed 2.5", "--seed: \"2.5\""},
      {"--seed", "--seed: needs a whole number"},
      {"--seed 1 --threads 2147483648",
       "--threads: \"2147483648\" is not a whole number from 1 to 256"},
      {"--seed 1 --threads 1e8", "--threads: \"1e8\""},
      {"--seed 1 --threads 0", "--threads: \"0\""},
      {"--seed 1 --teams 1e12", "--teams: \"1e12\" is not a whole number from 1 to 256"},
      {"--seed 1 --teams 0", "--teams: \"0\""},
      {"--seed 1 --playouts 1e30", "--playouts: \"1e30\" is not a whole number from 1 to"},
      {"--seed 1 --playouts 0", "--playouts: \"0\""},
      {"--seed 1 --budget inf", "--budget: \"inf\" is not a number of seconds from 0.001 to"},
      {"--seed 1 --budget 0", "--budget: \"0\""},
      {"--seed 1 --budget -1", "--budget: \"-1\""},
      {"--seed 1 --budget NaN", "--budget: \"NaN\""},
      {"--seed 1 --board-budget 1e20", "--board-budget: \"1e20\" is not a number of seconds"},
      {"--seed 1 --search-seed 1e23", "--search-seed: \"1e23\""},
      {"--seed 1 --spared-weight 1.5", "--spared-weight: \"1.5\" is not a number from 0 to 1"},
      {"--seed 1 --spared-weight -0.1", "--spared-weight: \"-0.1\""},
      {"--seed 1 --level 4", "--level: a whole number from 1 to 3 with --method nested"},
      {"--seed 1 --method nrpa --level 5", "--level: \"5\" is not a whole number from 1 to 4"},
      {"--seed 1 --rules chess", "--rules: \"chess\" is not one of game, benchmark"},
      {"--seed 1 --method beam", "--method: \"beam\" is not one of nested, nrpa"},
      {"--seed 1 --method nrp", "--method: \"nrp\""},
      {"--seed 1 --frobnicate 3", "unknown option \"--frobnicate\""},
      {"--seed 1 7", "unknown option \"7\""},
  };
  for (const auto& c : cases) {
    const SolverRun run = RunSolver(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_EQ(run.out, "") << c.args;
    EXPECT_EQ(run.err.find("zorvane-solve: "), 0u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << " -> " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

// The top entry of debian/changelog, read here on its own: "zorvane (1.0) unstable; ...", a
// Debian revision ("1.0-2") left out.
std::string ChangelogVersion() {
  std::ifstream in(std::string(ZV_SOURCE_DIR) + "/debian/changelog");
  std::string line;
  std::getline(in, line);
  const size_t open = line.find('('), close = line.find(')');
  if (open == std::string::npos || close == std::string::npos) return "";
  const std::string version = line.substr(open + 1, close - open - 1);
  return version.substr(0, version.rfind('-'));
}

// The level each search runs at unless told: adaptation goes one deeper once a board has time
// for two iterations of the deeper top level.
TEST(SolveCommandLine, DefaultLevelFollowsTheMethodAndTheBoardsBudget) {
  const struct {
    std::vector<const char*> args;
    int level;
  } cases[] = {
      {{"--seed", "1"}, 2},
      {{"--seed", "1", "--board-budget", "60"}, 2},
      {{"--rules", "benchmark", "--board", "b"}, 3},
      {{"--rules", "benchmark", "--board", "b", "--board-budget", "15"}, 3},
      {{"--rules", "benchmark", "--board", "b", "--board-budget", "39.9"}, 3},
      {{"--rules", "benchmark", "--board", "b", "--board-budget", "40"}, 4},
      {{"--rules", "benchmark", "--board", "b", "--board-budget", "60"}, 4},
      {{"--rules", "benchmark", "--board", "b", "--board-budget", "60", "--level", "2"}, 2},
      {{"--seed", "1", "--method", "nrpa", "--board-budget", "60"}, 4},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"zorvane-solve"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SolveRequest request;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(int(argv.size()), argv.data(), request, error)) << error;
    EXPECT_EQ(request.options.level, c.level) << c.args.size() << " arguments, " << c.args.back();
  }
}

// The spared kind's weight defaults to the search's own, which the usage names; a value
// between the ends is taken as given.
TEST(SolveCommandLine, SparedWeightDefaultsToTheSearchsOwn) {
  for (const auto& [args, weight] : std::vector<std::pair<std::vector<const char*>, double>>{
           {{"--seed", "1"}, Nrpa::kSparedWeight},
           {{"--seed", "1", "--spared-weight", "0"}, 0.0},
           {{"--seed", "1", "--spared-weight", "0.25"}, 0.25}}) {
    std::vector<const char*> argv = {"zorvane-solve"};
    argv.insert(argv.end(), args.begin(), args.end());
    SolveRequest request;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(int(argv.size()), argv.data(), request, error)) << error;
    EXPECT_EQ(request.options.sparedWeight, weight) << args.back();
  }
  char fallback[64];
  snprintf(fallback, sizeof(fallback), "W: a number from 0 to 1, default %g", Nrpa::kSparedWeight);
  std::string usage = UsageText();
  for (size_t at; (at = usage.find("\n ")) != std::string::npos;) {
    const size_t next = usage.find_first_not_of(' ', at + 1);
    usage.replace(at, next - at, " ");
  }
  EXPECT_NE(usage.find(fallback), std::string::npos) << usage;
}

TEST(SolveProgram, AnswersHelpAndVersionOnStandardOutput) {
  const SolverRun help = RunSolver("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.find("usage: zorvane-solve (--seed N | --board FILE)"), 0u) << help.out;
  for (const char* says : {"--search-seed N", "--board-budget SECONDS", "from 1 to 256",
                           "default 3", "--method M", "--version"})
    EXPECT_NE(help.out.find(says), std::string::npos) << says;
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  // Asked among other arguments, even bad ones after it, it is still just the usage.
  EXPECT_EQ(RunSolver("--seed 1 --help --threads 0").out, help.out);

  const SolverRun version = RunSolver("--version");
  EXPECT_EQ(version.status, 0);
  ASSERT_FALSE(ChangelogVersion().empty());
  EXPECT_EQ(version.out, "zorvane-solve " + ChangelogVersion() + "\n");
}

// Output that is lost is a failure, said in the system's words: onto a full device, or with
// standard output closed, every kind of run ends with status 1 and one line naming the cause.
TEST(SolveProgram, FailsWhenItsOutputIsLost) {
  struct Case {
    const char* redirect;
    const char* cause;
  } places[] = {{">/dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
  for (const Case& place : places) {
    for (const char* args : {"--seed 1 --playouts 5", "--version", "--help"}) {
      const SolverRun run = RunSolver(std::string(args) + " " + place.redirect);
      EXPECT_EQ(run.status, 1) << args << " " << place.redirect;
      EXPECT_EQ(run.err, "zorvane-solve: standard output: " + std::string(place.cause) + "\n")
          << args << " " << place.redirect;
    }
  }
}

// The manual pages' headers carry the version by hand (man -l reads them from the source
// tree): a new changelog entry must bring them along.
TEST(ManualPages, NameTheChangelogsVersion) {
  for (const char* page : {"zorvane.6", "zorvane-solve.6"}) {
    std::ifstream in(std::string(ZV_SOURCE_DIR) + "/app/install/" + page);
    std::string line;
    while (std::getline(in, line) && line.rfind(".TH ", 0) != 0) {
    }
    EXPECT_NE(line.find("\"Zorvane Vovodid " + ChangelogVersion() + "\""), std::string::npos)
        << page << ": " << line;
  }
}

// Files that are no board file are refused at once, the file named, and nothing played.
TEST(SolveProgram, RefusesBoardFilesItCannotPlay) {
  const std::string dir = testing::TempDir() + "solve-files-" + std::to_string(getpid());
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = dir + "/big.txt";
  // Beyond the limit, made sparse: the board file's size is what is refused, not its content.
  ASSERT_EQ(truncate((std::ofstream(big), big.c_str()), 2 << 20), 0);
  const std::string gaps = dir + "/gaps.txt";
  std::ofstream(gaps) << GameBoard([](auto& r) { r[11][4] = '.'; });
  const std::string tall = dir + "/tall.txt";
  std::ofstream(tall) << Repeat(std::string(25, 'A'), 13);
  const struct {
    std::string file;
    const char* says;
  } cases[] = {
      {dir, "a directory, not a board file"},
      {fifo, "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {big, "larger than 1 MiB"},
      {gaps, "column 5 has an empty cell under the piece on row 11"},
      {tall, "board 1 is 25 x 13; the game's rules play on 25 x 12"},
      {dir + "/none.txt", "No such file or directory"},
  };
  for (const auto& c : cases) {
    const SolverRun run = RunSolver("--board " + c.file + " --playouts 1");
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_EQ(run.out, "") << c.file;
    EXPECT_EQ(run.err.find("zorvane-solve: " + c.file + ": "), 0u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  for (const char* name : {"/fifo", "/big.txt", "/gaps.txt", "/tall.txt"})
    unlink((dir + name).c_str());
  rmdir(dir.c_str());
}

}  // namespace
