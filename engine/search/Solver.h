// The solver: plays a whole board, searching before every press on several threads at once and
// keeping the best line found across moves.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/search/Nrpa.h"
#include "engine/search/SearchBoard.h"

// Nested Monte-Carlo search before every press, or one nested rollout policy adaptation for
// the whole board whose line is then played out.
enum class SolveMethod { kNested, kNrpa };

struct SolveOptions {
  SolveMethod method = SolveMethod::kNested;
  double moveSeconds = 0;    // time before each press; 0 to share boardSeconds out instead
  double boardSeconds = 0;   // time for the whole board
  int64_t movePlayouts = 0;  // playouts per thread before each press; 0: no limit
  // With none of the three set, each press gets one whole pass of the search. Adaptation
  // searches once, for boardSeconds or else moveSeconds, and movePlayouts a thread.
  int threads = 1;
  int level = 1;  // the nesting level of the search
  uint64_t seed = 1;
  // Adaptation's threads work in this many teams, as evenly sized as can be: each team shares
  // its top level out over its threads, and the best line of all the teams wins. One team
  // follows one policy; more try more lines apart, which finds the clearing lines of hard
  // boards more often.
  int teams = 3;
  // Adaptation's playouts draw a group of the kind they spare with this share of its chance
  // while other kinds have groups (see Nrpa::kSparedWeight); 0 keeps the kind for last.
  double sparedWeight = Nrpa::kSparedWeight;
  // When set, kept at the score of the best whole line from the start met so far, for a
  // display of the run's progress.
  std::atomic<int32_t>* bestSoFar = nullptr;
};

struct SolvedMove {
  int column;  // the game's cell of the press, 1-based, rows from the top
  int row;
  int size;
  int32_t points;
};

struct Solution {
  std::vector<SolvedMove> moves;
  int32_t total = 0;
};

// `onMove` hears each press as it is decided, so a long run shows its progress. The board is
// played on as bits; the bytes are only the way in.
Solution Solve(const SearchBoard& start, const SolveOptions& options,
               const std::function<void(const SolvedMove&)>& onMove = nullptr);
