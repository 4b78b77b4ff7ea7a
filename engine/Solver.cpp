// The solver: plays a whole board, searching before every press on several threads at once and
// keeping the best line found across moves.
#include "engine/Solver.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/NestedSearch.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::duration Seconds(double s) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

Solution Solve(const SearchBoard& start, const SolveOptions& options,
               const std::function<void(const SolvedMove&)>& onMove) {
  const int threads = std::max(1, options.threads);
  // Each thread keeps its own search, so its move cache and generator last the whole board.
  std::vector<std::unique_ptr<NestedSearch>> searches;
  for (int t = 0; t < threads; t++)
    searches.push_back(std::make_unique<NestedSearch>(options.seed * 1000003u + uint64_t(t)));
  const Clock::time_point boardEnd =
      options.boardSeconds > 0 ? Clock::now() + Seconds(options.boardSeconds) : Clock::time_point::max();

  Solution solution;
  SearchBoard board = start;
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
    std::vector<SearchLine> lines(size_t(threads), best);
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; t++)
      workers.emplace_back([&, t] { searches[size_t(t)]->Run(board, options.level, limits, lines[size_t(t)]); });
    searches[0]->Run(board, options.level, limits, lines[0]);
    for (std::thread& w : workers) w.join();
    // Ties go to the lowest thread, so one thread's answer never depends on the others' timing.
    for (const SearchLine& line : lines)
      if (line.score > best.score) best = line;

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
  return solution;
}
