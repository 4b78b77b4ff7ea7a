// Plays whole games by following the hint at every move and prints each game's score and each
// hint's latency, for bench/measure-solver to sum up.
//
// Usage: hint_games FIRST_SEED LAST_SEED SECONDS
// Prints "game SEED SCORE" per game and "hint MILLISECONDS" per hint.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/search/HintSearch.h"
#include "engine/MatchEngine.h"
#include "engine/search/SearchBoard.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: hint_games FIRST_SEED LAST_SEED SECONDS\n");
    return 2;
  }
  const unsigned first = unsigned(atoi(argv[1]));
  const unsigned last = unsigned(atoi(argv[2]));
  const HintBudget budget{atof(argv[3]), 0};
  for (unsigned seed = first; seed <= last; seed++) {
    MatchEngine engine;
    srand(seed);
    engine.NewBoard();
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
      engine.PressCell(hint.column, hint.row);
      engine.PressCell(hint.column, hint.row);
    }
    printf("game %u %d\n", seed, int(engine.GetScore()));
    fflush(stdout);
  }
  return 0;
}
