// What removing a group scores, under the game's rules or the research benchmark's: the one
// statement of both, which the engine and the search share.
#pragma once

#include <cstdint>

// The game's own rules, or the research benchmark's: 15 x 15 boards, (n - 2)^2 a move, 1000 more
// for clearing the board, and a group is simply every same-kind cell joined by edges.
enum class ScoringRules { kGame, kBenchmark };

// The points of removing a group of `n` pieces; `cleared` when it was the board's last.
constexpr int32_t RemovalPoints(ScoringRules rules, int32_t n, bool cleared) {
  return rules == ScoringRules::kGame ? n * (n - 1) : (n - 2) * (n - 2) + (cleared ? 1000 : 0);
}
