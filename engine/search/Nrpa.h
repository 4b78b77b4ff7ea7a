// Nested rollout policy adaptation: playouts drawn from a policy over moves, and at each level
// the policy pulled towards the best line met so far, a level's search being many searches of
// the level below.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/search/BitBoard.h"
#include "engine/search/BitGroupScan.h"
#include "engine/search/SearchTypes.h"

class Nrpa {
public:
  static constexpr int kMaxLevel = 4;
  // Searches of the level below at each level, and the step each adaptation takes.
  static constexpr int kIterations = 100;
  // A level-3 search under a level-4 one runs fewer, so that the top level, which a board's
  // minute sees only a few iterations of, adapts more often: some eight times a minute, not two
  // or three.
  static constexpr int kIterationsUnderFour = 30;
  static constexpr int IterationsBelow(int level) {
    return level == 4 ? kIterationsUnderFour : kIterations;
  }
  static constexpr double kAlpha = 1.0;

  // A group of the spared kind (see SparedKind) is drawn with this share of the chance its
  // weight gives it. Seldom, so that the spared kind's groups still grow big before they go; but
  // not never, so that the adaptation can learn the lines that take a few of them early, which a
  // playout that keeps the kind for last cannot make. On the 20 standard boards at a minute a
  // board that is worth some two thousand points.
  static constexpr double kSparedWeight = 0.05;

  // `team` picks the kind its playouts spare; `sparedWeight` is kSparedWeight but for a test or
  // a comparison, 0 keeping the spared kind for last.
  explicit Nrpa(uint64_t seed, int team = 0, double sparedWeight = kSparedWeight)
      : fRandom(seed),
        fBits(SearchRules::kBenchmark, 0, 0),
        fTeam(team),
        fScale{1.0, sparedWeight} {}

  // Runs searches at `level` (1 to kMaxLevel) from `root`, each from an empty policy, one after
  // another until the limits end them, and keeps the best line in `best` (a line from `root`
  // or none). An unfinished search still gives the best line it met. With no limits, one search.
  void Run(const BitBoard& root, int level, const SearchLimits& limits, SearchLine& best);

  int64_t Playouts() const { return fPlayouts; }
  // Each better line's score is raised into `best` as it is met; searches on other threads may
  // share it.
  void Publish(std::atomic<int32_t>* best) { fPublished = best; }

  // The same searches with the top level shared out over several searches' threads: each of
  // its iterations runs one search of the level below on every thread from the same policy,
  // and the best of them counts as the iteration's line. Ties go to the lowest thread, so a
  // playout limit gives the same answer every time.
  static void RunShared(const std::vector<Nrpa*>& searches, const BitBoard& root, int level,
                        const SearchLimits& limits, SearchLine& best);

  // A move's code: its kind and its cells where they lie, hashed to a slot of the policy.
  static uint32_t Code(int kind, int press, const BoardBits& cells);
  static constexpr int kCodeBits = 17;
  // Set on the codes a line keeps of the spared kind's moves drawn at the spared weight; the
  // policy's slot is the code without it.
  static constexpr uint32_t kSparedMark = 1u << 30;
  static uint32_t Slot(uint32_t code) { return code & ~kSparedMark; }

  // The two steps every level is made of, open so that each can be checked on its own.
  // A weight per move code, a move's chance in a playout growing with exp(weight).
  using Policy = std::vector<float>;
  struct Line {
    SearchLine line;
    std::vector<uint32_t> codes;  // the chosen move's at each step, kSparedMark included
    // The codes of every move a step could choose, step after step, and where each step's end;
    // kept so adapting to the line needs no replay of it.
    std::vector<uint32_t> legal;
    std::vector<uint32_t> ends;
  };
  static Policy EmptyPolicy() { return Policy(size_t(1) << kCodeBits, 0.0f); }
  // Sets the board the playouts start from, and the limits that Stopped() watches.
  void Start(const BitBoard& root, const SearchLimits& limits);
  // One game from the root, each move drawn with its chance under `policy`.
  Line Playout(const Policy& policy);
  // The same into `out`, whose storage it reuses.
  void Playout(const Policy& policy, Line& out);
  // Pulls `policy` towards `best`: at every step the chosen move's weight up by kAlpha, and
  // every move the step could choose down by kAlpha times its chance there.
  void Adapt(Policy& policy, const Line& best);

private:
  // Run's searches, one after another, at a level already in range.
  void RunAlone(int level, SearchLine& best);
  Line Search(int level, Policy& policy, int iterations = kIterations);
  // The moves a playout may choose on `board`, the groups fScan holds, with their weights under
  // `policy`, the spared kind's at the spared weight (at 0 left out while anything else is
  // left). Returns the weights' sum; their codes go on the end of `codes`. A group's weight is
  // kept with it for the whole playout.
  double Legal(const BitBoard& board, const Policy& policy, std::vector<uint32_t>& codes);
  // exp(policy[code]), worked out once a stamp: a new stamp whenever the policy may have moved.
  double Weight(const Policy& policy, uint32_t code) {
    const Known& known = fKnown[code];
    return known.stamp == fStampNow ? double(known.weight) : NewWeight(policy, code);
  }
  double NewWeight(const Policy& policy, uint32_t code);
  // The factor a code's mark puts on its weight: indexed, not chosen by a branch, since which
  // codes carry the mark follows no pattern.
  double Scale(uint32_t code) const { return fScale[code / kSparedMark & 1]; }
  // A kept code's weight as the playout drew it, the spared weight included.
  double DrawnWeight(const Policy& policy, uint32_t code) {
    return Weight(policy, Slot(code)) * Scale(code);
  }
  void NewStamp();
  bool Stopped() { return fClock.Stopped(fPlayouts); }
  void Raise(int32_t score);

  // A selection a playout may make that is not a whole group: under the game's rules, a press
  // that a group's loop cuts short.
  struct Part {
    BoardBits cells;
    uint16_t press;
    uint16_t size;
    uint32_t code;
  };
  // The distinct selections that presses on the group's cells make, into fParts.
  void AddParts(const BitGroupScan::Group& group);

  SearchRandom fRandom;
  BitBoard fBits;
  BitGroupScan fScan;
  BitGroupScan fRootScan;  // the groups of fBits, where every playout starts
  std::vector<Part> fParts;
  int fTeam;
  double fScale[2];  // by its mark, a code's factor: 1, or the spared weight
  int fSpared = 0;
  StopClock fClock;
  int64_t fPlayouts = 0;
  std::atomic<int32_t>* fPublished = nullptr;
  // The moves a playout may choose now, fChosen of them, as places in fScan's groups or, past
  // them, in fParts, with their weights; room for every group and every part of every loop.
  static constexpr size_t kMaxChoices =
      BitGroupScan::kMaxGroups + BitBoard::kMaxColumns * BitBoard::kMaxRows;
  int fChosen = 0;
  std::vector<uint16_t> fChoices = std::vector<uint16_t>(kMaxChoices);
  std::vector<double> fWeights = std::vector<double>(kMaxChoices);
  std::vector<uint32_t> fCodes = std::vector<uint32_t>(kMaxChoices);  // their codes
  std::vector<double> fSums;                                          // Adapt's, a step's weights
  std::vector<double> fDrawn;                                         // and each move's
  // A code's weight beside its stamp: one cache line for both, the codes coming at random.
  struct Known {
    float weight;
    uint32_t stamp;
  };
  std::vector<Known> fKnown = std::vector<Known>(size_t(1) << kCodeBits, Known{0.0f, 0u});
  uint32_t fStampNow = 0;
};
