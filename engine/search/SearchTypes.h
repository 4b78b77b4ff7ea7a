// What every search shares: a line and its score, the limits that end a search, the stop
// clock that watches them, the generator, and the kind a playout keeps for last.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/search/BitBoard.h"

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

// A search's limits and the playouts it had made when they were set: once they are reached it
// stays stopped until they are set again, so every level of a search ends at the same moment.
class StopClock {
public:
  void Start(const SearchLimits& limits, int64_t playouts) {
    fLimits = limits;
    fBase = playouts;
    fStopped = false;
  }
  bool Stopped(int64_t playouts) {
    if (!fStopped && fLimits.Reached(playouts - fBase)) fStopped = true;
    return fStopped;
  }
  const SearchLimits& Limits() const { return fLimits; }

private:
  SearchLimits fLimits;
  int64_t fBase = 0;
  bool fStopped = false;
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
int32_t PlayLine(BitBoard& board, const std::vector<uint16_t>& presses, size_t from = 0,
                 size_t count = SIZE_MAX);

// The kind a playout keeps for last, so its groups can grow big before they go: the most
// numerous kind, ties to the lower one. Team 0 takes that one; where other kinds have nearly as
// many pieces (nine tenths or more) the teams after it take those in turn, most numerous first,
// since which of them pays best differs from board to board.
int SparedKind(const BitBoard& board, int team = 0);

// The second kind a playout may keep for late, going before `spared`: the most numerous of the
// others, ties to the lower one; 0 when none is on the board.
int LaterKind(const BitBoard& board, int spared);
