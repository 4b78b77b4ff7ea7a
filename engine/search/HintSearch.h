// The hint: the press that the search recommends on the game's board, found within a budget.
//
// Meant to run off the window's thread: take the board with SearchBoard::FromEngine on the thread
// that owns the engine, hand the copy to a worker, and post the Hint back. One HintSearch serves
// one worker at a time; a cancel flag set from any thread ends the search within one playout.
// A budget of several threads starts the others inside Find and joins them before it returns;
// the cancel flag stops each of them within one playout too.
// The group search recurses up to a few thousand calls deep on a board of one kind: give the
// worker half a megabyte of stack or more.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/search/SearchBoard.h"
#include "engine/search/SearchTypes.h"

struct HintBudget {
  double seconds = 0.1;
  int64_t playouts = 0;  // 0: no limit; a limit and a fixed seed make the answer reproducible
  // Searches sharing the top level's moves, one thread each. On more than one, which thread
  // searched a move decides its line, so only one thread gives the same answer every time.
  int threads = 1;
};

// The threads the game's hint searches on: a few, and never every core of the machine, so the
// window's thread always has one of its own.
int HintThreads();

struct Hint {
  bool found = false;  // false on a board with no move left, or when cancelled
  int column = 0;      // the game's cell to press, 1-based, rows from the top
  int row = 0;
  int kind = 0;
  int size = 0;           // the pieces that the press selects
  int32_t points = 0;     // what removing them scores
  int32_t lineScore = 0;  // what the whole line found from this board scores
  BoardBits cells;        // the selection, by the board's cell indexes
};

class HintSearch {
public:
  static constexpr uint64_t kDefaultSeed = 13;

  explicit HintSearch(uint64_t seed = kDefaultSeed);

  // The best line found is kept: when the next board is one that line reaches, as when the
  // player followed the hint, the search starts from the rest of it.
  Hint Find(const SearchBoard& board, const HintBudget& budget,
            const std::atomic<bool>* cancel = nullptr);

private:
  uint64_t fSeed;
  BitBoard fLineStart;
  SearchLine fLine;
};
