// The order in which the hint's search tries the moves at the top of its search.
#pragma once

#include <vector>

#include "engine/search/SearchMoves.h"
#include "engine/search/SearchTypes.h"

// Arranges the moves of a step of the hint's top level from `at`, where a tenth of a second
// searches only the first few: the move of the line followed (`followed`, a press, or -1)
// first, then the others in an order drawn from `random`, the spared kind's groups last, since
// they are rarely the move to make while other groups remain. Every move stays.
void OrderHintMoves(const BitBoard& at, int followed, SearchRandom& random,
                    std::vector<SearchMove>& moves);
