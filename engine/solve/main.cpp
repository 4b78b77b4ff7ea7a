// zorvane-solve: plays a deal or a board file to its end and prints the presses and the total.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/solve/BoardFile.h"
#include "engine/MatchEngine.h"
#include "engine/search/Solver.h"

namespace {

const char kUsage[] =
    "usage: zorvane-solve (--seed N | --board FILE) [--rules game|benchmark]\n"
    "                     [--budget SECONDS | --board-budget SECONDS] [--threads N]\n"
    "                     [--method nested|nrpa] [--level L] [--teams N]\n"
    "                     [--playouts N] [--search-seed N]\n"
    "  --seed N          the deal that srand(N) gives, as the game deals\n"
    "  --board FILE      25 x 12 letters A-E, or the benchmark's rows of colours 0-4;\n"
    "                    several boards separated by blank lines are played one after another\n"
    "  --rules benchmark 15 x 15 deals, (n - 2)^2 a move, 1000 for clearing, plain groups\n"
    "  --budget SECONDS  search time before each press (default 1)\n"
    "  --board-budget S  search time for each whole board, shared out over its presses\n"
    "  --threads N       search threads (default: every core)\n"
    "  --method M        nested: nested Monte-Carlo search before each press (the default\n"
    "                    under the game's rules); nrpa: nested rollout policy adaptation,\n"
    "                    one search for the whole board on every thread, the best line played\n"
    "                    (the default under the benchmark's rules)\n"
    "  --level L         nesting level of the search: 1 to 3 for nested (default 2),\n"
    "                    1 to 4 for nrpa (default 3)\n"
    "  --teams N         nrpa's threads in N teams (default 3); each iteration of a team's\n"
    "                    top level runs a search one level down on each of its threads from\n"
    "                    the same policy, and the best line of all the teams is played\n"
    "  --playouts N      stop each press's search (nrpa: the search) after N playouts a thread\n"
    "  --search-seed N   the search's own seed (default 1)\n";

int Usage() {
  fputs(kUsage, stderr);
  return 2;
}

bool Number(const char* text, double& out) {
  char* end = nullptr;
  out = strtod(text, &end);
  return end != text && *end == 0 && out >= 0;
}

// The deal that srand(seed) gives: the engine's own under the game's rules, and the same draws
// in the same order on the benchmark's larger board.
SearchBoard Deal(unsigned seed, SearchRules rules) {
  if (rules == SearchRules::kGame) {
    MatchEngine engine;
    srand(seed);
    engine.NewBoard();
    return SearchBoard::FromEngine(engine);
  }
  SearchBoard board(rules, 15, 15);
  srand(seed);
  for (int c = 0; c < 15; c++)
    for (int r = 14; r >= 0; r--) board.Put(c, r, rand() % 5 + 1);
  board.Settle();
  return board;
}

}  // namespace

int main(int argc, char** argv) {
  SolveOptions options;
  options.threads = int(std::max(1u, std::thread::hardware_concurrency()));
  options.level = 0;
  SearchRules rules = SearchRules::kGame;
  const char* boardFile = nullptr;
  const char* method = nullptr;
  double seed = -1;
  for (int i = 1; i < argc; i++) {
    const char* flag = argv[i];
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    double n = 0;
    if (!strcmp(flag, "--board")) {
      boardFile = value;
    } else if (!strcmp(flag, "--method")) {
      if (strcmp(value, "nested") && strcmp(value, "nrpa")) return Usage();
      method = value;
    } else if (!strcmp(flag, "--rules")) {
      if (!strcmp(value, "benchmark")) rules = SearchRules::kBenchmark;
      else if (strcmp(value, "game")) return Usage();
    } else if (!Number(value, n)) {
      return Usage();
    } else if (!strcmp(flag, "--seed")) {
      seed = n;
    } else if (!strcmp(flag, "--budget")) {
      options.moveSeconds = n;
    } else if (!strcmp(flag, "--board-budget")) {
      options.boardSeconds = n;
    } else if (!strcmp(flag, "--threads") && n >= 1) {
      options.threads = int(n);
    } else if (!strcmp(flag, "--level") && n >= 1 && n <= 4) {
      options.level = int(n);
    } else if (!strcmp(flag, "--playouts")) {
      options.movePlayouts = int64_t(n);
    } else if (!strcmp(flag, "--teams") && n >= 1) {
      options.teams = int(n);
    } else if (!strcmp(flag, "--search-seed")) {
      options.seed = uint64_t(n);
    } else {
      return Usage();
    }
  }
  if ((seed >= 0) == (boardFile != nullptr)) return Usage();
  // The benchmark's scoring pays for a few huge groups, which the policy's adaptation builds
  // far better than nested search in the same time.
  options.method = (method ? !strcmp(method, "nrpa") : rules == SearchRules::kBenchmark)
                       ? SolveMethod::kNrpa
                       : SolveMethod::kNested;
  if (options.method == SolveMethod::kNested && options.level > 3) return Usage();
  // Nested search at level 2 weighs every move of a step by a whole level-1 search: at a second
  // a press it plays far better than level 1's repeated passes, even on one thread.
  if (options.level == 0) options.level = options.method == SolveMethod::kNrpa ? 3 : 2;
  if (options.moveSeconds == 0 && options.boardSeconds == 0 && options.movePlayouts == 0)
    options.moveSeconds = 1;

  std::vector<SearchBoard> boards;
  if (boardFile) {
    std::ifstream in(boardFile);
    if (!in) {
      fprintf(stderr, "zorvane-solve: cannot read %s\n", boardFile);
      return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!ParseBoards(text.str(), rules, boards, error)) {
      fprintf(stderr, "zorvane-solve: %s: %s\n", boardFile, error.c_str());
      return 1;
    }
  } else {
    boards.push_back(Deal(unsigned(seed), rules));
  }

  // The output is a contract that scripts and tests read: one press a line, "column,row points",
  // then "total N"; with several boards each is headed "board N" and a "sum N" line ends it all.
  int64_t sum = 0;
  for (size_t b = 0; b < boards.size(); b++) {
    if (boards.size() > 1) printf("board %zu\n", b + 1);
    const Solution solution = Solve(boards[b], options, [](const SolvedMove& move) {
      printf("%d,%d %d\n", move.column, move.row, int(move.points));
      fflush(stdout);
    });
    printf("total %d\n", int(solution.total));
    fflush(stdout);
    sum += solution.total;
  }
  if (boards.size() > 1) printf("sum %lld\n", static_cast<long long>(sum));
  return 0;
}
