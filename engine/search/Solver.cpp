// The solver: plays a whole board, searching before every press on several threads at once and
// keeping the best line found across moves.
#include "engine/search/Solver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/search/NestedSearch.h"
#include "engine/search/Nrpa.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::duration Seconds(double s) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

using Searches = std::vector<std::unique_ptr<NestedSearch>>;

// One pass of the search at `level` whose top level is shared out over the threads: at each
// step the moves are taken in turn by whichever thread is free, each searched one level down,
// and the best line met is followed. Returns early, with the best line so far, once stopped.
bool ParallelPass(const SearchBoard& root, int level, Searches& searches, SearchLine& best) {
  MoveFinder finder;
  std::vector<SearchMove> moves;
  SearchBoard at = root;
  int32_t points = 0;
  std::vector<uint16_t> played;
  for (;;) {
    finder.Find(at, moves);
    if (moves.empty()) {
      if (points > best.score) best = {played, points};
      return false;
    }
    std::vector<SearchLine> lines(moves.size());
    std::vector<char> done(moves.size(), 0);
    std::atomic<size_t> next{0};
    std::atomic<bool> stopped{false};
    auto work = [&](NestedSearch& search) {
      for (size_t i; (i = next.fetch_add(1)) < moves.size();) {
        SearchBoard child = at;
        const int32_t gained = child.Remove(moves[i].cells, moves[i].size);
        lines[i] = search.Search(child, level - 1);
        lines[i].score += gained;
        done[i] = 1;
        if (search.Stopped()) {
          stopped = true;
          return;
        }
      }
    };
    std::vector<std::thread> workers;
    for (size_t t = 1; t < searches.size(); t++) workers.emplace_back(work, std::ref(*searches[t]));
    work(*searches[0]);
    for (std::thread& w : workers) w.join();
    // In move order, so the answer never depends on which thread took which move.
    for (size_t i = 0; i < moves.size(); i++) {
      if (!done[i] || points + lines[i].score <= best.score) continue;
      best.presses = played;
      best.presses.push_back(moves[i].press);
      best.presses.insert(best.presses.end(), lines[i].presses.begin(), lines[i].presses.end());
      best.score = points + lines[i].score;
    }
    if (stopped) return true;
    const uint16_t press = best.presses[played.size()];
    CellMask cells;
    const int size = Select(at, press, cells);
    points += at.Remove(cells, size);
    played.push_back(press);
  }
}

int64_t Playouts(const Searches& searches) {
  int64_t n = 0;
  for (const auto& search : searches) n += search->Playouts();
  return n;
}

// Adaptations by teams of threads from the same board, every thread with its own seed; the
// best line wins, ties to the lowest team so one team's answer never depends on the others.
SearchLine AdaptedLine(const SearchBoard& start, const SolveOptions& options, int threads) {
  SearchLimits limits;
  limits.playouts = options.movePlayouts;
  const double seconds = options.boardSeconds > 0 ? options.boardSeconds : options.moveSeconds;
  if (seconds > 0) limits.deadline = Clock::now() + Seconds(seconds);
  const int teams = std::clamp(options.teams, 1, threads);
  std::vector<std::vector<Nrpa>> searches(static_cast<size_t>(teams));
  for (int t = 0; t < threads; t++)
    searches[size_t(t % teams)].emplace_back(options.seed * 1000003u + uint64_t(t), t % teams);
  std::vector<SearchLine> lines(static_cast<size_t>(teams));
  auto run = [&](size_t team) {
    Nrpa::RunShared(searches[team], start, options.level, limits, lines[team]);
  };
  std::vector<std::thread> workers;
  for (size_t team = 1; team < lines.size(); team++) workers.emplace_back(run, team);
  run(0);
  for (std::thread& w : workers) w.join();
  SearchLine best;
  for (const SearchLine& line : lines)
    if (line.score > best.score) best = line;
  return best;
}

// Plays the first press of `best` on `board` into the solution, and drops it from the line.
void PlayFirst(SearchBoard& board, SearchLine& best, Solution& solution,
               const std::function<void(const SolvedMove&)>& onMove) {
  const uint16_t press = best.presses.front();
  CellMask cells;
  const int size = Select(board, press, cells);
  SolvedMove move{board.CellColumn(press), board.CellRow(press), size, 0};
  move.points = board.Remove(cells, size);
  solution.moves.push_back(move);
  solution.total += move.points;
  best.presses.erase(best.presses.begin());
  best.score -= move.points;
  if (onMove) onMove(move);
}

}  // namespace

Solution Solve(const SearchBoard& start, const SolveOptions& options,
               const std::function<void(const SolvedMove&)>& onMove) {
  const int threads = std::max(1, options.threads);
  // Each thread keeps its own search, so its move cache and generator last the whole board.
  std::vector<std::unique_ptr<NestedSearch>> searches;
  for (int t = 0; t < threads; t++)
    searches.push_back(std::make_unique<NestedSearch>(options.seed * 1000003u + uint64_t(t)));
  const Clock::time_point boardEnd = options.boardSeconds > 0
                                         ? Clock::now() + Seconds(options.boardSeconds)
                                         : Clock::time_point::max();

  Solution solution;
  SearchBoard board = start;
  if (options.method == SolveMethod::kNrpa) {
    SearchLine best = AdaptedLine(start, options, threads);
    while (!best.presses.empty()) PlayFirst(board, best, solution, onMove);
    return solution;
  }
  SearchLine best;
  while (board.HasMove()) {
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
    if (options.level >= 2) {
      // Deep searches share each step's moves out over the threads.
      for (auto& search : searches) search->SetLimits(limits);
      const bool limited =
          options.moveSeconds > 0 || options.boardSeconds > 0 || options.movePlayouts > 0;
      // Passes repeat while they can still meet a new line; one that played no playout at all
      // (near the end, where every line ends within the levels) would only repeat itself.
      int64_t before;
      do {
        before = Playouts(searches);
      } while (!ParallelPass(board, options.level, searches, best) && limited &&
               !searches[0]->Stopped() && Playouts(searches) != before);
    } else {
      // A level-1 step is too short to share out: each thread runs whole searches of its own.
      std::vector<SearchLine> lines(size_t(threads), best);
      std::vector<std::thread> workers;
      for (int t = 1; t < threads; t++)
        workers.emplace_back(
            [&, t] { searches[size_t(t)]->Run(board, 1, limits, lines[size_t(t)]); });
      searches[0]->Run(board, 1, limits, lines[0]);
      for (std::thread& w : workers) w.join();
      // Ties go to the lowest thread, so one thread's answer never depends on the others' timing.
      for (const SearchLine& line : lines)
        if (line.score > best.score) best = line;
    }

    PlayFirst(board, best, solution, onMove);
  }
  return solution;
}
