// The solver: plays a whole board, searching before every press on several threads at once and
// keeping the best line found across moves.
#include "engine/search/Solver.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "engine/search/FanOut.h"
#include "engine/search/NestedSearch.h"
#include "engine/search/Nrpa.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::duration Seconds(double s) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

// The generator of the job's thread t: apart from every other thread's, and the same for the
// same seed.
uint64_t ThreadSeed(const SolveOptions& options, int t) {
  return options.seed * 1000003u + uint64_t(t);
}

// The better of `best` and the best of `lines`, ties to `best` and then to the lowest line.
void KeepBest(const std::vector<SearchLine>& lines, SearchLine& best) {
  const SearchLine& found = lines[Highest(lines, [](const SearchLine& l) { return l.score; })];
  if (found.score > best.score) best = found;
}

// Plays the first press of `best` on `board` into the solution, and drops it from the line.
void PlayFirst(BitBoard& board, SearchLine& best, Solution& solution,
               const std::function<void(const SolvedMove&)>& onMove) {
  const uint16_t press = best.presses.front();
  BoardBits cells;
  const int size = SelectOn(board, press, cells);
  SolvedMove move{board.CellColumn(press), board.CellRow(press), size, 0};
  move.points = board.Remove(cells, size);
  solution.moves.push_back(move);
  solution.total += move.points;
  best.presses.erase(best.presses.begin());
  best.score -= move.points;
  if (onMove) onMove(move);
}

// The limits of the search before one press, `best` the line found so far.
SearchLimits PressLimits(const SolveOptions& options, Clock::time_point boardEnd,
                         const SearchLine& best) {
  SearchLimits limits;
  limits.playouts = options.movePlayouts;
  const Clock::time_point now = Clock::now();
  if (options.moveSeconds > 0) {
    limits.deadline = now + Seconds(options.moveSeconds);
  } else if (options.boardSeconds > 0) {
    // The early presses decide most; each gets a share of what is left that shrinks with the
    // number of presses the best line still needs.
    const double left = std::chrono::duration<double>(boardEnd - now).count();
    const double presses = best.score >= 0 ? double(best.presses.size()) : 40.0;
    limits.deadline = now + Seconds(std::max(0.0, left * 2.0 / (presses + 2.0)));
  }
  return limits;
}

// Nested search before every press, the best line kept from one press to the next.
Solution SolveNested(const BitBoard& start, const SolveOptions& options, int threads,
                     const std::function<void(const SolvedMove&)>& onMove) {
  // Each thread keeps its own search, so its move cache and generator last the whole board.
  std::vector<std::unique_ptr<NestedSearch>> owned;
  std::vector<NestedSearch*> searches;
  for (int t = 0; t < threads; t++) {
    owned.push_back(std::make_unique<NestedSearch>(ThreadSeed(options, options.firstThread + t)));
    searches.push_back(owned.back().get());
  }
  const Clock::time_point boardEnd = options.boardSeconds > 0
                                         ? Clock::now() + Seconds(options.boardSeconds)
                                         : Clock::time_point::max();
  Solution solution;
  BitBoard board = start;
  SearchLine best;
  while (board.HasMove()) {
    const SearchLimits limits = PressLimits(options, boardEnd, best);
    if (options.level >= 2) {
      // Deep searches share each step's moves out over the threads.
      NestedSearch::RunShared(searches, board, options.level, limits, best);
    } else {
      // A level-1 step is too short to share out: each thread runs whole searches of its own.
      std::vector<SearchLine> lines(size_t(threads), best);
      FanOut(searches.size(), [&](size_t t) { searches[t]->Run(board, 1, limits, lines[t]); });
      KeepBest(lines, best);
    }
    // Every process plays the same press: the best line of all of them.
    if (options.exchange) options.exchange->Share(best);
    if (options.bestSoFar) options.bestSoFar->store(solution.total + best.score);
    PlayFirst(board, best, solution, onMove);
  }
  return solution;
}

// One adaptation for the whole board by teams of threads, its best line played out. Every
// thread has its own seed; ties go to the lowest team, so one team's answer never depends on
// the others. Thread t of team i is the job's thread of that place in its team, numbered as
// one process would number it: a job's teams find the lines of one process's.
Solution SolveNrpa(const BitBoard& start, const SolveOptions& options, int threads,
                   const std::function<void(const SolvedMove&)>& onMove) {
  SearchLimits limits;
  limits.playouts = options.movePlayouts;
  const double seconds = options.boardSeconds > 0 ? options.boardSeconds : options.moveSeconds;
  if (seconds > 0) limits.deadline = Clock::now() + Seconds(seconds);
  const int teams = std::clamp(options.teams, 1, threads);
  const int jobTeams = std::max(options.jobTeams, teams);
  std::atomic<int32_t> own{-1};
  std::vector<std::unique_ptr<Nrpa>> owned;
  std::vector<std::vector<Nrpa*>> members(static_cast<size_t>(teams));
  for (int t = 0; t < threads; t++) {
    const int team = options.firstTeam + t % teams;
    owned.push_back(std::make_unique<Nrpa>(ThreadSeed(options, team + t / teams * jobTeams), team,
                                           options.sparedWeight));
    owned.back()->Publish(options.exchange ? &own : options.bestSoFar);
    members[size_t(t % teams)].push_back(owned.back().get());
  }
  std::vector<SearchLine> lines(static_cast<size_t>(teams));
  const auto search = [&] {
    FanOut(lines.size(), [&](size_t team) {
      Nrpa::RunShared(members[team], start, options.level, limits, lines[team]);
    });
  };
  if (options.exchange) options.exchange->Watch(search, own, options.bestSoFar);
  else search();
  SearchLine best;
  KeepBest(lines, best);
  if (options.exchange) options.exchange->Share(best);

  Solution solution;
  BitBoard board = start;
  while (!best.presses.empty()) PlayFirst(board, best, solution, onMove);
  return solution;
}

}  // namespace

Solution Solve(const SearchBoard& start, const SolveOptions& options,
               const std::function<void(const SolvedMove&)>& onMove) {
  const int threads = std::max(1, options.threads);
  const BitBoard board(start);
  if (options.method == SolveMethod::kNrpa) return SolveNrpa(board, options, threads, onMove);
  return SolveNested(board, options, threads, onMove);
}
