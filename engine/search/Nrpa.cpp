// Nested rollout policy adaptation: playouts drawn from a policy over moves, and at each level
// the policy pulled towards the best line met so far.
#include "engine/search/Nrpa.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/search/FanOut.h"

uint32_t Nrpa::Code(int kind, int press, const BoardBits& cells) {
  // A group's columns are contiguous, so its lanes run from that of its first cell.
  // The lanes are read out of their words in turn, not each on its own.
  uint64_t h = uint64_t(kind) * 0x9E3779B97F4A7C15ull;
  int l = press / BitBoard::kStride;
  for (uint64_t w = cells.words[l >> 2] >> (l & 3) * 16;;) {
    const uint64_t lane = w & 0xFFFF;
    if (lane == 0) break;
    h = (h ^ (lane | uint64_t(l) << 16)) * 0x100000001B3ull;
    if (++l == BoardBits::kLanes) break;
    w = (l & 3) == 0 ? cells.words[l >> 2] : w >> 16;
  }
  return uint32_t(SearchRandom::Mix(h) >> (64 - kCodeBits));
}

void Nrpa::AddParts(const BitGroupScan::Group& group) {
  const size_t from = fParts.size();
  for (int j = group.first >> 6; j <= group.lastLane >> 2; j++)
    for (uint64_t w = group.cells.words[j]; w != 0; w &= w - 1) {
      Part part;
      part.press = uint16_t(j * 64 + __builtin_ctzll(w));
      part.size = uint16_t(SelectAsEngineIn(group.cells, part.press, part.cells));
      bool seen = false;
      for (size_t i = from; i < fParts.size() && !seen; i++)
        seen = memcmp(fParts[i].cells.words, part.cells.words, sizeof(part.cells.words)) == 0;
      if (seen) continue;
      part.code = Code(group.kind, part.cells.First(), part.cells);
      fParts.push_back(part);
    }
}

void Nrpa::Raise(int32_t score) {
  if (!fPublished) return;
  int32_t now = fPublished->load(std::memory_order_relaxed);
  while (score > now && !fPublished->compare_exchange_weak(now, score)) {
  }
}

double Nrpa::NewWeight(const Policy& policy, uint32_t code) {
  fKnown[code].stamp = fStampNow;
  const float weight = std::exp(policy[code]);
  fKnown[code].weight = weight;
  return weight;
}

void Nrpa::NewStamp() {
  if (++fStampNow == 0) {
    for (Known& known : fKnown) known.stamp = 0;
    fStampNow = 1;
  }
}

double Nrpa::Legal(const BitBoard& board, const Policy& policy, std::vector<uint32_t>& codes) {
  // Every group of the spared kind is drawn at the spared weight, even once it is all that is
  // left: then every move is, which changes no move's chance, and a group's weight can be kept
  // with it from the step it was found. At a spared weight of 0 the kind is left out while any
  // other kind has a group; no group has kind 0.
  const double sparedWeight = fScale[1];
  int leftOut = 0;
  if (sparedWeight == 0)
    for (int g = 0; g < fScan.count; g++)
      if (fScan.groups[g].kind != fSpared) {
        leftOut = fSpared;
        break;
      }
  const int drawnLess = sparedWeight > 0 ? fSpared : 0;
  const bool loopsCut = board.Rules() == SearchRules::kGame;
  fParts.clear();
  uint16_t* choices = fChoices.data();
  double* weights = fWeights.data();
  uint32_t* found = fCodes.data();
  int n = 0;
  double sum = 0;
  for (int g = 0; g < fScan.count; g++) {
    BitGroupScan::Group& group = fScan.groups[g];
    if (group.kind == leftOut) continue;
    const uint32_t mark = group.kind == drawnLess ? kSparedMark : 0;
    if (loopsCut && group.edges >= group.size) {
      // Which cells a press takes depends on the cell: each distinct selection is a move.
      const size_t from = fParts.size();
      AddParts(group);
      for (size_t i = from; i < fParts.size(); i++) {
        const double weight = Weight(policy, fParts[i].code) * Scale(mark);
        choices[n] = uint16_t(BitGroupScan::kMaxGroups + int(i));
        weights[n] = weight;
        found[n++] = fParts[i].code | mark;
        sum += weight;
      }
      continue;
    }
    // A code once worked out stays with a group that the removals leave alone, and so does its
    // weight, the policy being the same for the whole playout; a group found afresh has none.
    if (group.code == 0) {
      const uint32_t code = Code(group.kind, group.first, group.cells);
      group.code = code | mark | 1u << 31;
      group.weight = Weight(policy, code) * Scale(mark);
    }
    choices[n] = uint16_t(g);
    weights[n] = group.weight;
    found[n++] = group.code & ~(1u << 31);
    sum += group.weight;
  }
  fChosen = n;
  codes.insert(codes.end(), found, found + n);
  return sum;
}

Nrpa::Line Nrpa::Playout(const Policy& policy) {
  Line out;
  Playout(policy, out);
  return out;
}

void Nrpa::Playout(const Policy& policy, Line& out) {
  fPlayouts++;
  out.line.presses.clear();
  out.line.score = 0;
  out.codes.clear();
  out.legal.clear();
  out.ends.clear();
  BitBoard at = fBits;
  // The policy stays as it is for the whole playout: a move's weight, once worked out, holds.
  NewStamp();
  BoardBits moved;
  for (fScan.CopyFrom(fRootScan);; fScan.Update(at, moved)) {
    const size_t from = out.legal.size();
    const double sum = Legal(at, policy, out.legal);
    if (fChosen == 0) break;
    double pick = double(fRandom.Next() >> 11) * 0x1.0p-53 * sum;
    int i = 0;
    while (i + 1 < fChosen && (pick -= fWeights[size_t(i)]) >= 0) i++;
    const int choice = fChoices[size_t(i)];
    out.codes.push_back(out.legal[from + size_t(i)]);
    out.ends.push_back(uint32_t(out.legal.size()));
    if (choice < BitGroupScan::kMaxGroups) {
      const BitGroupScan::Group& group = fScan.groups[choice];
      out.line.presses.push_back(group.first);
      out.line.score += at.Remove(group.cells, group.size, &moved);
    } else {
      const Part& part = fParts[size_t(choice - BitGroupScan::kMaxGroups)];
      out.line.presses.push_back(part.press);
      out.line.score += at.Remove(part.cells, part.size, &moved);
    }
  }
}

void Nrpa::Adapt(Policy& policy, const Line& best) {
  // Every step's change is worked out on the policy as it was: a code met at several steps must
  // not see the earlier steps' changes. The first pass keeps each code's old weight under the
  // stamp, each move's weight as it was drawn and each step's sum; the second changes the
  // policy from those.
  NewStamp();
  fSums.resize(best.codes.size());
  fDrawn.resize(best.legal.size());
  uint32_t from = 0;
  for (size_t k = 0; k < best.codes.size(); k++) {
    const uint32_t end = best.ends[k];
    double sum = 0;
    for (uint32_t i = from; i < end; i++) sum += fDrawn[i] = DrawnWeight(policy, best.legal[i]);
    fSums[k] = sum;
    from = end;
  }
  from = 0;
  for (size_t k = 0; k < best.codes.size(); k++) {
    const uint32_t end = best.ends[k];
    policy[Slot(best.codes[k])] += float(kAlpha);
    for (uint32_t i = from; i < end; i++)
      policy[Slot(best.legal[i])] += float(-kAlpha * fDrawn[i] / fSums[k]);
    from = end;
  }
}

Nrpa::Line Nrpa::Search(int level, Policy& policy, int iterations) {
  Line best;
  // Kept across the iterations, and traded with `best`, so that playouts reuse its storage.
  Line line;
  for (int i = 0; i < iterations; i++) {
    if (level == 1) {
      Playout(policy, line);
    } else {
      Policy below = policy;
      line = Search(level - 1, below, IterationsBelow(level));
    }
    // Ties go to the newer line, which lets the policy drift across plateaus.
    if (line.line.score >= best.line.score) {
      std::swap(best, line);
      Raise(best.line.score);
    }
    if (Stopped()) break;
    Adapt(policy, best);
  }
  return best;
}

void Nrpa::Start(const BitBoard& root, const SearchLimits& limits) {
  fClock.Start(limits, fPlayouts);
  fBits = root;
  fRootScan.Scan(fBits);
  fSpared = SparedKind(root, fTeam);
}

void Nrpa::RunAlone(int level, SearchLine& best) {
  do {
    Policy policy = EmptyPolicy();
    Line line = Search(level, policy);
    if (line.line.score > best.score) best = std::move(line.line);
  } while (fClock.Limits().Limited() && !Stopped());
}

void Nrpa::Run(const BitBoard& root, int level, const SearchLimits& limits, SearchLine& best) {
  RunShared({this}, root, level, limits, best);
}

void Nrpa::RunShared(const std::vector<Nrpa*>& searches, const BitBoard& root, int level,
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
        lines[t] = searches[t]->Search(level - 1, below, IterationsBelow(level));
      });
      Line& found = lines[Highest(lines, [](const Line& l) { return l.line.score; })];
      if (found.line.score >= top.line.score) top = std::move(found);
      if (first.Stopped()) break;
      first.Adapt(policy, top);
    }
    if (top.line.score > best.score) best = std::move(top.line);
  } while (limits.Limited() && !first.Stopped());
}
