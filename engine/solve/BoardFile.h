// Boards for the solver from text: the game's 12 rows of 25 letters A-E ('.' for an empty cell),
// or the benchmark's rows of space-separated colours 0-4; several boards separated by blank lines.
#pragma once

#include <string>
#include <vector>

#include "engine/search/SearchBoard.h"

// Parses every board of `text`, the first line of each its top row. On a fault returns false
// and says why in `error`.
bool ParseBoards(const std::string& text, SearchRules rules, std::vector<SearchBoard>& boards,
                 std::string& error);
