// Anytime nested Monte-Carlo search: at each step every move is tried with a search one level
// down, the best line met so far is followed, and it is kept when the time runs out.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/search/SearchBoard.h"
#include "engine/search/SearchMoves.h"

// A line of presses from some board, as board indexes, and the points it makes there.
struct SearchLine {
  std::vector<uint16_t> presses;
  int32_t score = -1;  // -1: no line yet
};

// When a search must stop: at the deadline, after a number of playouts, or when asked to.
struct SearchLimits {
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  int64_t playouts = 0;  // 0: no limit
  const std::atomic<bool>* cancel = nullptr;

  // True once a search that has made `playouts` playouts under these limits must stop.
  bool Reached(int64_t playouts) const {
    return (cancel && cancel->load(std::memory_order_relaxed)) ||
           (this->playouts > 0 && playouts >= this->playouts) ||
           (deadline != std::chrono::steady_clock::time_point::max() &&
            std::chrono::steady_clock::now() >= deadline);
  }
  bool Limited() const {
    return playouts > 0 || cancel || deadline != std::chrono::steady_clock::time_point::max();
  }
};

// A small, fast generator; the search's answers depend on nothing else, so a fixed seed and a
// playout limit give the same answer every time.
class SearchRandom {
public:
  // The seed is mixed first: nearby seeds, as the solver's threads get, must not give streams
  // that are one another shifted by a step.
  explicit SearchRandom(uint64_t seed) : fState(Mix(seed ^ 0x632BE59BD9B4E019ull)) {}
  uint64_t Next() { return Mix(fState += 0x9E3779B97F4A7C15ull); }
  uint32_t Below(uint32_t n) { return uint32_t((Next() >> 32) * n >> 32); }

  static uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

private:
  uint64_t fState;
};

// Plays the line's presses on `board`; returns the points, or -1 if a press selects nothing.
int32_t PlayLine(SearchBoard& board, const std::vector<uint16_t>& presses, size_t from = 0,
                 size_t count = SIZE_MAX);

class NestedSearch {
public:
  static constexpr int kMaxLevel = 3;

  explicit NestedSearch(uint64_t seed) : fRandom(seed) {}

  // Improves `best`, a line from `root` or none, with passes at `level` (1 to kMaxLevel) until
  // the limits end the search, and at least until one move has been tried; with no limits set,
  // one whole pass.
  void Run(const SearchBoard& root, int level, const SearchLimits& limits, SearchLine& best);

  // The line that one search at `level` finds from `board`: a playout at level 0. For a caller
  // that spreads the top level over threads; SetLimits first.
  SearchLine Search(const SearchBoard& board, int level);
  void SetLimits(const SearchLimits& limits);

  // One random game from `board`, every group equally likely, sparing the kind with the most
  // pieces at the start until only its groups remain.
  int32_t Playout(SearchBoard& board, std::vector<uint16_t>& presses);

  int64_t Playouts() const { return fPlayouts; }
  bool Stopped();

private:
  SearchLine Nested(const SearchBoard& board, int level, const SearchLine* seed);

  SearchRandom fRandom;
  MoveFinder fFinder;
  SearchLimits fLimits;
  int64_t fPlayouts = 0;
  int64_t fLimitBase = 0;
  bool fStopped = false;
  std::vector<SearchMove> fMoves[kMaxLevel + 1];
};
