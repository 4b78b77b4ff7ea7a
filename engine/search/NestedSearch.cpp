// Anytime nested Monte-Carlo search: at each step every move is tried with a search one level
// down, the best line met so far is followed, and it is kept when the time runs out.
#include "engine/search/NestedSearch.h"

#include <algorithm>
#include <atomic>

#include "engine/search/BitPlayout.h"
#include "engine/search/FanOut.h"

int32_t NestedSearch::Playout(const BitBoard& board, std::vector<uint16_t>& presses) {
  fPlayouts++;
  BitBoard at = board;
  return RandomOut(at, presses);
}

int32_t NestedSearch::RandomOut(BitBoard& board, std::vector<uint16_t>& presses) {
  const int spared = SparedKind(board);
  return RandomPlayout(board, spared, fRandom, presses, fKeepTwo ? LaterKind(board, spared) : 0);
}

bool NestedSearch::Pass(const BitBoard& root, MoveFinder& finder, Step& step, SearchLine& best,
                        const SearchMoves& search, const MoveOrder* order) {
  BitBoard at = root;
  int32_t points = 0;
  std::vector<uint16_t> played;
  for (;;) {
    finder.Find(at, step.moves);
    if (order && *order && !step.moves.empty())
      (*order)(at, best.presses.size() > played.size() ? best.presses[played.size()] : -1,
               step.moves);
    if (step.moves.empty()) {
      if (points > best.score) best = {played, points};
      return false;
    }
    step.lines.resize(step.moves.size());
    step.searched.assign(step.moves.size(), 0);
    const bool stopped = search(at, step);
    // In move order: ties go to the earlier move, whichever thread finished first.
    for (size_t i = 0; i < step.moves.size(); i++) {
      const SearchLine& line = step.lines[i];
      if (!step.searched[i] || points + line.score <= best.score) continue;
      best.presses = played;
      best.presses.push_back(step.moves[i].press);
      best.presses.insert(best.presses.end(), line.presses.begin(), line.presses.end());
      best.score = points + line.score;
    }
    if (stopped) return true;
    // The move lists of the levels below are gone by now; re-select the press to follow.
    const uint16_t press = best.presses[played.size()];
    BoardBits cells;
    const int size = SelectOn(at, press, cells);
    points += at.Remove(cells, size);
    played.push_back(press);
  }
}

SearchLine NestedSearch::MoveLine(const BitBoard& at, const SearchMove& move, int level) {
  SearchLine line;
  BitBoard next = at;
  const int32_t gained = next.Remove(move.cells, move.size);
  if (level == 1) {
    fPlayouts++;
    line.score = gained + RandomOut(next, line.presses);
    return line;
  }
  line = Nested(next, level - 1);
  line.score += gained;
  return line;
}

SearchLine NestedSearch::Nested(const BitBoard& board, int level) {
  SearchLine best;
  Pass(board, fFinder, fSteps[level], best, [this, level](const BitBoard& at, Step& step) {
    for (size_t i = 0; i < step.moves.size(); i++) {
      step.lines[i] = MoveLine(at, step.moves[i], level);
      step.searched[i] = 1;
      if (Stopped()) return true;
    }
    return false;
  });
  return best;
}

void NestedSearch::Run(const BitBoard& root, int level, const SearchLimits& limits,
                       SearchLine& best) {
  RunShared({this}, root, level, limits, best);
}

void NestedSearch::RunShared(const std::vector<NestedSearch*>& searches, const BitBoard& root,
                             int level, const SearchLimits& limits, SearchLine& best, int passes) {
  for (NestedSearch* search : searches) search->fClock.Start(limits, search->fPlayouts);
  if (!root.HasMove()) {
    best = {{}, 0};
    return;
  }
  level = std::clamp(level, 1, kMaxLevel);
  auto playouts = [&] {
    int64_t n = 0;
    for (const NestedSearch* search : searches) n += search->fPlayouts;
    return n;
  };
  // Every thread takes the next move not yet taken, so a long search of one move holds up no
  // other thread.
  const SearchMoves shared = [&](const BitBoard& at, Step& step) {
    std::atomic<size_t> next{0};
    std::atomic<bool> stopped{false};
    FanOut(searches.size(), [&](size_t t) {
      NestedSearch& search = *searches[t];
      for (size_t i; (i = next.fetch_add(1)) < step.moves.size();) {
        step.lines[i] = search.MoveLine(at, step.moves[i], level);
        step.searched[i] = 1;
        if (search.Stopped()) {
          stopped = true;
          return;
        }
      }
    });
    return stopped.load();
  };
  // The top level's moves and finder are the first search's: its own levels start one below.
  NestedSearch& first = *searches[0];
  // With no limit at all, one pass: passes would otherwise repeat for ever. So would passes
  // that play no playout, as near the end, where every line ends within the levels.
  int64_t before;
  int done = 0;
  do {
    before = playouts();
  } while (!Pass(root, first.fFinder, first.fSteps[level], best, shared, &first.fTopOrder) &&
           limits.Limited() && ++done != passes && !first.Stopped() && playouts() != before);
}
