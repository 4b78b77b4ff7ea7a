// Anytime nested Monte-Carlo search: at each step every move is tried with a search one level
// down, the best line met so far is followed, and it is kept when the time runs out.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/search/BitBoard.h"
#include "engine/search/SearchMoves.h"
#include "engine/search/SearchTypes.h"

class NestedSearch {
public:
  static constexpr int kMaxLevel = 3;

  explicit NestedSearch(uint64_t seed) : fRandom(seed) {}

  // Improves `best`, a line from `root` or none, with passes at `level` (1 to kMaxLevel) until
  // the limits end the search, and at least until one move has been tried; with no limits set,
  // one whole pass.
  void Run(const BitBoard& root, int level, const SearchLimits& limits, SearchLine& best);

  // The same passes with the top level shared out over several searches, one thread each: at
  // each step the moves are taken in turn by whichever thread is free and searched one level
  // down, and their lines are weighed in move order. The limits count each search's playouts
  // on its own; the first search to reach them ends the pass. Which thread searched a move
  // decides the line found for it, so on more than one thread a playout limit does not give
  // the same answer every time.
  // With `passes` above 0, at most that many passes.
  static void RunShared(const std::vector<NestedSearch*>& searches, const BitBoard& root, int level,
                        const SearchLimits& limits, SearchLine& best, int passes = 0);

  // One random game from `board`, every group equally likely, sparing the kind with the most
  // pieces at the start until only its groups remain (and a second kind, if KeepTwoKinds).
  int32_t Playout(const BitBoard& board, std::vector<uint16_t>& presses);

  int64_t Playouts() const { return fPlayouts; }
  bool Stopped() { return fClock.Stopped(fPlayouts); }

  // Reorders, or thins out, the moves of each step of the top level before they are searched:
  // where a step cannot be searched whole, the moves tried first are the only ones tried.
  // `followed` is the press that the best line so far makes from `at`, or -1 when there is
  // none. It must leave at least one move.
  using MoveOrder =
      std::function<void(const BitBoard& at, int followed, std::vector<SearchMove>& moves)>;
  void OrderTopMoves(MoveOrder order) { fTopOrder = std::move(order); }

  // Playouts that keep a second kind besides the spared one (LaterKind) until only the two
  // kinds' groups are left: under n x (n - 1) two big groups at a line's end pay far more than
  // one. Off by default.
  void KeepTwoKinds(bool keep) { fKeepTwo = keep; }

private:
  // One step's moves, and the line each one starts as far as it was searched.
  struct Step {
    std::vector<SearchMove> moves;
    std::vector<SearchLine> lines;
    std::vector<char> searched;
  };
  // Fills the lines of the step's moves from `at` and marks the ones it searched; returns true
  // when the search stopped.
  using SearchMoves = std::function<bool(const BitBoard& at, Step& step)>;

  // One pass from `root`, the step loop of every level: each step's moves are searched by
  // `search`, `best` takes any better line they start, and its next press is followed. Returns
  // true when the search stopped before the end of the line, `best` the best line met.
  static bool Pass(const BitBoard& root, MoveFinder& finder, Step& step, SearchLine& best,
                   const SearchMoves& search, const MoveOrder* order = nullptr);
  // The best line of one pass at `level` from `board`, every move searched on this thread.
  SearchLine Nested(const BitBoard& board, int level);
  // The line `move` starts from `at`: its points, then a search at `level - 1` after it, which
  // at level 0 is a playout.
  SearchLine MoveLine(const BitBoard& at, const SearchMove& move, int level);
  // The playout of both: `board` played out under this search's sparing.
  int32_t RandomOut(BitBoard& board, std::vector<uint16_t>& presses);

  SearchRandom fRandom;
  MoveFinder fFinder;
  StopClock fClock;
  int64_t fPlayouts = 0;
  Step fSteps[kMaxLevel + 1];
  MoveOrder fTopOrder;
  bool fKeepTwo = false;
};
