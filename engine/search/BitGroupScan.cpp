// The groups of a bit board, found by masks, and found again after a removal only where it
// moved pieces.
#include "engine/search/BitGroupScan.h"

void BitGroupScan::Scan(const BitBoard& board) {
  count = 0;
  BoardBits todo;
  board.Joined(0, todo);
  FindFrom(board, todo, nullptr, 0);
}

void BitGroupScan::Update(const BitBoard& board, const BoardBits& moved) {
  // A group can change only where a cell of it or a neighbour moved; a group that did is found
  // again from one of its cells there, since whatever changed it lies beside it.
  BoardBits near;
  // Past the board's last column there is nothing to find.
  moved.Spread(near, board.Columns() >> 2);
  BoardBits todo;
  board.Joined(todo, near);
  int holes[kMaxGroups];
  int dead = 0;
  // A group kept has no cell among those to find again, so only the groups that go need
  // telling apart. Whether one goes is a coin toss to the branch predictor: each group's first
  // and last words are looked at, and its place written, whatever the answer; only a group
  // over more than two words, which is rare, takes a loop.
  for (int g = 0; g < count; g++) {
    const Group& group = groups[g];
    const int from = group.first >> 6;
    const int to = group.lastLane >> 2;
    uint64_t touched =
        (group.cells.words[from] & near.words[from]) | (group.cells.words[to] & near.words[to]);
    for (int j = from + 1; j < to; j++) touched |= group.cells.words[j] & near.words[j];
    holes[dead] = g;
    dead += touched != 0;
  }
  FindFrom(board, todo, holes, dead);
}

void BitGroupScan::FindFrom(const BitBoard& board, BoardBits& todo, const int* holes, int dead) {
  const bool game = board.Rules() == SearchRules::kGame;
  int filled = 0;
  for (int j = 0; j < BoardBits::kWords; j++) {
    while (todo.words[j] != 0) {
      const int index = j * 64 + __builtin_ctzll(todo.words[j]);
      // New groups take the places of those that went, so that few groups move.
      Group& g = groups[filled < dead ? holes[filled++] : count++];
      // Joins tell where the game's rules can cut a selection short; the benchmark's never do.
      int edges = 0;
      g.kind = uint8_t(board.KindAt(index));
      BitBoard::Span span;
      g.size = uint16_t(board.FloodKind(g.kind, index, g.cells, game ? &edges : nullptr, &span));
      g.edges = uint16_t(edges);
      g.first = uint16_t(span.first);
      g.lastLane = uint8_t(span.lastLane);
      g.code = 0;
      for (int w = j; w <= g.lastLane >> 2; w++) todo.words[w] &= ~g.cells.words[w];
    }
  }
  // Places left over are filled from the end.
  while (filled < dead) {
    const int hole = holes[--dead];
    if (hole != --count) groups[hole] = groups[count];
  }
}
