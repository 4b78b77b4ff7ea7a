// Nested rollout policy adaptation: playouts drawn from a policy over moves, and at each level
// the policy pulled towards the best line met so far.
#include "engine/search/Nrpa.h"

#include <algorithm>
#include <cmath>
#include <thread>

uint32_t Nrpa::Code(const SearchMove& move) {
  // A group's columns are contiguous, so its lanes run from that of its first cell.
  uint64_t h = uint64_t(move.kind) * 0x9E3779B97F4A7C15ull;
  for (int l = move.press / SearchBoard::kStride; l < CellMask::kLanes && move.cells.lanes[l] != 0;
       l++)
    h = (h ^ (uint64_t(move.cells.lanes[l]) | uint64_t(l) << 16)) * 0x100000001B3ull;
  return uint32_t(SearchRandom::Mix(h) >> (64 - kCodeBits));
}

bool Nrpa::Stopped() {
  if (!fStopped && fLimits.Reached(fPlayouts - fLimitBase)) fStopped = true;
  return fStopped;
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

double Nrpa::Legal(const SearchBoard& board, const Policy& policy, int changed) {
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
  int changed = 0;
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
    changed = move.cells.FirstColumn();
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

int Nrpa::SparedKind(const SearchBoard& root, int team) {
  int kinds[5] = {1, 2, 3, 4, 5};
  // Most pieces first, ties to the lower kind.
  std::stable_sort(kinds, kinds + 5, [&](int a, int b) { return root.Count(a) > root.Count(b); });
  int close = 1;
  while (close < 5 && root.Count(kinds[close]) * 10 >= root.Count(kinds[0]) * 9) close++;
  return kinds[team % close];
}

void Nrpa::Start(const SearchBoard& root, const SearchLimits& limits) {
  fLimits = limits;
  fLimitBase = fPlayouts;
  fStopped = false;
  fRoot = root;
  fSpared = SparedKind(root, fTeam);
}

void Nrpa::Run(const SearchBoard& root, int level, const SearchLimits& limits, SearchLine& best) {
  Start(root, limits);
  level = std::clamp(level, 1, kMaxLevel);
  do {
    Policy policy(size_t(1) << kCodeBits, 0.0f);
    Line line = Search(level, policy);
    if (line.line.score > best.score) best = std::move(line.line);
  } while (limits.Limited() && !Stopped());
}

void Nrpa::RunShared(std::vector<Nrpa>& searches, const SearchBoard& root, int level,
                     const SearchLimits& limits, SearchLine& best) {
  level = std::clamp(level, 1, kMaxLevel);
  if (level == 1 || searches.size() == 1) {
    searches[0].Run(root, level, limits, best);
    return;
  }
  for (Nrpa& search : searches) search.Start(root, limits);
  std::vector<Line> lines(searches.size());
  do {
    Policy policy(size_t(1) << kCodeBits, 0.0f);
    Line top;
    for (int i = 0; i < kIterations; i++) {
      auto run = [&](size_t t) {
        Policy below = policy;
        lines[t] = searches[t].Search(level - 1, below);
      };
      std::vector<std::thread> workers;
      for (size_t t = 1; t < searches.size(); t++) workers.emplace_back(run, t);
      run(0);
      for (std::thread& w : workers) w.join();
      size_t bestThread = 0;
      for (size_t t = 1; t < lines.size(); t++)
        if (lines[t].line.score > lines[bestThread].line.score) bestThread = t;
      if (lines[bestThread].line.score >= top.line.score) top = std::move(lines[bestThread]);
      if (searches[0].Stopped()) break;
      searches[0].Adapt(policy, top);
    }
    if (top.line.score > best.score) best = std::move(top.line);
  } while (limits.Limited() && !searches[0].Stopped());
}
