// Plays whole games by following the hint at every move and prints each game's score and each
// hint's latency, for bench/measure-solver to sum up; or, for a yardstick, by taking the
// largest group every time.
//
// Usage: hint_games FIRST_SEED LAST_SEED SECONDS|greedy [PLAYOUTS [THREADS]]
// Prints "game SEED SCORE" per game and, following the hint, "hint MILLISECONDS" per hint.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/search/HintSearch.h"
#include "engine/MatchEngine.h"
#include "engine/search/SearchBoard.h"
#include "engine/search/SearchMoves.h"

namespace {

// The press on the largest group of the board, the first in board order among equals; -1 once
// there is none.
int LargestGroup(const BitBoard& board, MoveFinder& finder, std::vector<SearchMove>& moves) {
  finder.Find(board, moves);
  int best = -1;
  int size = 0;
  for (const SearchMove& m : moves)
    if (m.size > size) {
      size = m.size;
      best = m.press;
    }
  return best;
}

// The first press selects the group, the second takes it.
void TakeGroup(MatchEngine& engine, int column, int row) {
  engine.PressCell(column, row);
  engine.PressCell(column, row);
}

}  // namespace

int main(int argc, char** argv) {
  // With PLAYOUTS (0 for none), each hint also stops after that many playouts: given time
  // enough and one thread, the same games every run, for comparing builds. THREADS is the
  // hint's threads, by default the game's own, HintThreads().
  if (argc < 4 || argc > 6) {
    fprintf(stderr, "usage: hint_games FIRST_SEED LAST_SEED SECONDS|greedy [PLAYOUTS [THREADS]]\n");
    return 2;
  }
  const unsigned first = unsigned(atoi(argv[1]));
  const unsigned last = unsigned(atoi(argv[2]));
  const bool greedy = strcmp(argv[3], "greedy") == 0;
  const HintBudget budget{greedy ? 0.0 : atof(argv[3]), argc >= 5 ? atoll(argv[4]) : 0,
                          argc == 6 ? atoi(argv[5]) : HintThreads()};
  for (unsigned seed = first; seed <= last; seed++) {
    MatchEngine engine;
    srand(seed);
    engine.NewBoard();
    if (greedy) {
      MoveFinder finder;
      std::vector<SearchMove> moves;
      for (;;) {
        const BitBoard board(SearchBoard::FromEngine(engine));
        const int press = LargestGroup(board, finder, moves);
        if (press < 0) break;
        TakeGroup(engine, board.CellColumn(press), board.CellRow(press));
      }
      printf("game %u %d\n", seed, int(engine.GetScore()));
      continue;
    }
    // One search for the whole game, as the window keeps one: the line found is kept.
    HintSearch search;
    while (!engine.fGameOver) {
      const auto start = std::chrono::steady_clock::now();
      const Hint hint = search.Find(SearchBoard::FromEngine(engine), budget);
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      printf("hint %.3f\n", ms);
      if (!hint.found) break;
      TakeGroup(engine, hint.column, hint.row);
    }
    printf("game %u %d\n", seed, int(engine.GetScore()));
    fflush(stdout);
  }
  return 0;
}
