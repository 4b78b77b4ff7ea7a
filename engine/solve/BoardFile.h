// Boards for the solver: a deal, or text of the game's 12 rows of 25 letters A-E ('.' for an
// empty cell) or the benchmark's rows of space-separated colours 0-4, several boards separated
// by blank lines.
#pragma once

#include <string>
#include <vector>

#include "engine/search/SearchBoard.h"

// A board file larger than this is no board file: several thousand boards fit.
constexpr long kMostBoardFileBytes = 1 << 20;

// The deal that srand(seed) gives: the engine's own under the game's rules, and the same draws
// in the same order on the benchmark's larger board.
SearchBoard DealBoard(unsigned seed, SearchRules rules);

// Parses every board of `text`, the first line of each its top row. Each must be the size the
// rules play on and lie as play leaves a board: no empty cell under a piece, no empty column
// left of a full one. On a fault returns false and says why in `error`.
bool ParseBoards(const std::string& text, SearchRules rules, std::vector<SearchBoard>& boards,
                 std::string& error);

// Reads the text of the file at `path`, as ReadBoardFile does, without parsing it.
bool ReadBoardText(const std::string& path, std::string& text, std::string& error);

// Reads and parses the file at `path`. Only a regular file of at most kMostBoardFileBytes is
// read, and opening it never waits (a FIFO with no writer is refused, not waited on).
bool ReadBoardFile(const std::string& path, SearchRules rules, std::vector<SearchBoard>& boards,
                   std::string& error);
