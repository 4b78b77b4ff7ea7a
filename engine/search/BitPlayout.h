// A random game on a bit board to its end: the nested search's playout.
#pragma once

#include <vector>

#include "engine/search/BitBoard.h"
#include "engine/search/SearchTypes.h"

// Plays `board` out, every group equally likely, sparing the kind `spared` until only its
// groups remain; appends the presses and returns the points. The draws are those the byte
// board's playout made, so the same generator state plays the same line. With a `later` kind
// (0 for none), that kind is kept too until only the two kinds' groups remain, and goes first.
int32_t RandomPlayout(BitBoard& board, int spared, SearchRandom& random,
                      std::vector<uint16_t>& presses, int later = 0);
