// Nested rollout policy adaptation: playouts drawn from a policy over moves, and at each level
// the policy pulled towards the best line met so far.
#include "engine/search/Nrpa.h"

#include <algorithm>
#include <cmath>

#include "engine/search/FanOut.h"

uint32_t Nrpa::Code(const SearchMove& move) {
  // A group's columns are contiguous, so its lanes run from that of its first cell.
  uint64_t h = uint64_t(move.kind) * 0x9E3779B97F4A7C15ull;
  for (int l = move.press / SearchBoard::kStride; l < CellMask::kLanes && move.cells.lanes[l] != 0;
       l++)
    h = (h ^ (uint64_t(move.cells.lanes[l]) | uint64_t(l) << 16)) * 0x100000001B3ull;
  return uint32_t(SearchRandom::Mix(h) >> (64 - kCodeBits));
}

double Nrpa::Weight(const Policy& policy, uint32_t code) {
  if (fStamp[code] != fStampNow) {
    fStamp[code] = fStampNow;
    fWeight[code] = std::exp(double(policy[code]));
  }
  return fWeight[code];
}

void Nrpa::NewStamp() {
  if (++fStampNow == 0) {
    std::fill(fStamp.begin(), fStamp.end(), 0u);
    fStampNow = 1;
  }
}

double Nrpa::Legal(const SearchBoard& board, const Policy& policy, ChangedColumns changed) {
  fFinder.Find(board, fMoves, changed);
  const bool others = std::any_of(fMoves.begin(), fMoves.end(),
                                  [&](const SearchMove& m) { return m.kind != fSpared; });
  fChoices.clear();
  fCodes.clear();
  fWeights.clear();
  double sum = 0;
  for (size_t i = 0; i < fMoves.size(); i++) {
    if (others && fMoves[i].kind == fSpared) continue;
    fChoices.push_back(uint16_t(i));
    fCodes.push_back(Code(fMoves[i]));
    fWeights.push_back(Weight(policy, fCodes.back()));
    sum += fWeights.back();
  }
  return sum;
}

Nrpa::Line Nrpa::Playout(const Policy& policy) {
  fPlayouts++;
  Line out;
  out.line.score = 0;
  SearchBoard at = fRoot;
  // The policy stays as it is for the whole playout: a move's weight, once worked out, holds.
  NewStamp();
  ChangedColumns changed = ChangedColumns::All();
  for (;;) {
    const double sum = Legal(at, policy, changed);
    if (fChoices.empty()) break;
    double pick = double(fRandom.Next() >> 11) * 0x1.0p-53 * sum;
    size_t i = 0;
    while (i + 1 < fChoices.size() && (pick -= fWeights[i]) >= 0) i++;
    const SearchMove& move = fMoves[fChoices[i]];
    out.line.presses.push_back(move.press);
    out.codes.push_back(fCodes[i]);
    out.legal.insert(out.legal.end(), fCodes.begin(), fCodes.end());
    out.ends.push_back(uint32_t(out.legal.size()));
    out.line.score += at.Remove(move.cells, move.size);
    changed = ChangedColumns::After(move.cells);
  }
  return out;
}

void Nrpa::Adapt(Policy& policy, const Line& best) {
  // Every step's change is worked out on the policy as it was, then all applied at once: a
  // code met at several steps must not see the earlier steps' changes.
  fChanges.clear();
  NewStamp();
  uint32_t from = 0;
  for (size_t k = 0; k < best.codes.size(); k++) {
    const uint32_t end = best.ends[k];
    fWeights.resize(end - from);
    double sum = 0;
    for (uint32_t i = from; i < end; i++) sum += fWeights[i - from] = Weight(policy, best.legal[i]);
    fChanges.emplace_back(best.codes[k], float(kAlpha));
    for (uint32_t i = from; i < end; i++)
      fChanges.emplace_back(best.legal[i], float(-kAlpha * fWeights[i - from] / sum));
    from = end;
  }
  for (const auto& [code, change] : fChanges) policy[code] += change;
}

Nrpa::Line Nrpa::Search(int level, Policy& policy) {
  Line best;
  for (int i = 0; i < kIterations; i++) {
    Line line;
    if (level == 1) {
      line = Playout(policy);
    } else {
      Policy below = policy;
      line = Search(level - 1, below);
    }
    // Ties go to the newer line, which lets the policy drift across plateaus.
    if (line.line.score >= best.line.score) best = std::move(line);
    if (Stopped()) break;
    Adapt(policy, best);
  }
  return best;
}

void Nrpa::Start(const SearchBoard& root, const SearchLimits& limits) {
  fClock.Start(limits, fPlayouts);
  fRoot = root;
  fSpared = SparedKind(root, fTeam);
}

void Nrpa::RunAlone(int level, SearchLine& best) {
  do {
    Policy policy = EmptyPolicy();
    Line line = Search(level, policy);
    if (line.line.score > best.score) best = std::move(line.line);
  } while (fClock.Limits().Limited() && !Stopped());
}

void Nrpa::Run(const SearchBoard& root, int level, const SearchLimits& limits, SearchLine& best) {
  RunShared({this}, root, level, limits, best);
}

void Nrpa::RunShared(const std::vector<Nrpa*>& searches, const SearchBoard& root, int level,
                     const SearchLimits& limits, SearchLine& best) {
  level = std::clamp(level, 1, kMaxLevel);
  for (Nrpa* search : searches) search->Start(root, limits);
  Nrpa& first = *searches[0];
  if (level == 1 || searches.size() == 1) {
    first.RunAlone(level, best);
    return;
  }
  std::vector<Line> lines(searches.size());
  do {
    Policy policy = EmptyPolicy();
    Line top;
    for (int i = 0; i < kIterations; i++) {
      FanOut(searches.size(), [&](size_t t) {
        Policy below = policy;
        lines[t] = searches[t]->Search(level - 1, below);
      });
      Line& found = lines[Highest(lines, [](const Line& l) { return l.line.score; })];
      if (found.line.score >= top.line.score) top = std::move(found);
      if (first.Stopped()) break;
      first.Adapt(policy, top);
    }
    if (top.line.score > best.score) best = std::move(top.line);
  } while (limits.Limited() && !first.Stopped());
}
