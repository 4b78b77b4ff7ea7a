// The solver: plays a whole board, searching before every press on several threads at once and
// keeping the best line found across moves.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/search/Nrpa.h"
#include "engine/search/SearchBoard.h"

// Where a solver that is one process of a job of several trades its best lines with the others.
// Every process solves the same board with the same options, so each call below comes at the
// same point of the search in all of them.
class LineExchange {
public:
  virtual ~LineExchange() = default;
  // Offers `best`, a line from the board as it stands now (or none), and sets it to the best
  // line any process offered, the same in all of them: ties go to the lowest process.
  virtual void Share(SearchLine& best) = 0;
  // Runs `search` on a thread of its own and returns once it and every other process's search
  // have returned, meanwhile trading at intervals the best score each has met (`own`, which
  // the search raises), the best of all kept in `shown` when it is set.
  virtual void Watch(const std::function<void()>& search, const std::atomic<int32_t>& own,
                     std::atomic<int32_t>* shown) = 0;
};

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
  // Set when this solver is one process of a job that shares its lines through `exchange`:
  // its threads and teams are numbered after those of the processes before it, so that every
  // thread of the job has a seed of its own and the job's teams spare kinds in turn, as the
  // teams of one process do.
  LineExchange* exchange = nullptr;
  int firstThread = 0;  // the threads of the processes before this one
  int firstTeam = 0;    // and their teams
  int jobTeams = 0;     // the job's teams; 0: this process's alone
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
