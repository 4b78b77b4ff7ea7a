// The search's two boards side by side on the same deals and seeds: the byte board with its
// group scan and playout, and the bit board with its own. Run both in one go, so that a busy
// machine weighs on them alike, and read the ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/MatchEngine.h"
#include "engine/search/BitBoard.h"
#include "engine/search/BitGroupScan.h"
#include "engine/search/BitPlayout.h"
#include "engine/search/SearchBoard.h"
#include "engine/search/SearchMoves.h"
#include "engine/search/SearchTypes.h"

namespace {

// Arg 0: the game's 25 x 12 deal of srand(seed); arg 1: a 15 x 15 benchmark board.
SearchBoard Deal(const benchmark::State& state, unsigned seed) {
  if (state.range(0) == 0) {
    MatchEngine e;  // seeds the generator from the clock: the deal's own seed comes after
    srand(seed);
    e.NewBoard();
    return SearchBoard::FromEngine(e);
  }
  srand(seed);
  SearchBoard b(SearchRules::kBenchmark, 15, 15);
  for (int c = 0; c < 15; c++)
    for (int r = 0; r < 15; r++) b.Put(c, r, rand() % 5 + 1);
  b.Settle();
  return b;
}

constexpr unsigned kDeals = 8;

std::vector<SearchBoard> Deals(const benchmark::State& state) {
  std::vector<SearchBoard> deals;
  for (unsigned seed = 1; seed <= kDeals; seed++) deals.push_back(Deal(state, seed));
  return deals;
}

// The nested search's playout as it was on the byte board, kept here to measure against: a
// random joined cell, its group kept by a chance of 2 / size, the same draws as the bit board's.
int32_t BytePlayout(SearchBoard& board, SearchRandom& random, std::vector<uint16_t>& presses) {
  int spared = SparedKind(board);
  int32_t points = 0;
  CellMask cells;
  CellMask joined;
  ChangedColumns changed = ChangedColumns::All();
  for (;;) {
    int n = JoinedCells(board, spared, joined, changed);
    if (n == 0) {
      n = JoinedCells(board, 0, joined);
      spared = 0;
    }
    if (n == 0) break;
    int press;
    int size;
    int edges = 0;
    do {
      int k = int(random.Below(uint32_t(n)));
      int lane = 1;
      while (k >= LaneCount(joined.lanes[lane])) k -= LaneCount(joined.lanes[lane++]);
      uint32_t bits = joined.lanes[lane];
      while (k-- > 0) bits &= bits - 1;
      press = lane * SearchBoard::kStride + __builtin_ctz(bits);
      size = FloodGroup(board, press, cells, &edges);
    } while (size > 2 && random.Below(uint32_t(size)) >= 2);
    if (board.Rules() == SearchRules::kGame && edges >= size)
      size = SelectAsEngine(board, press, cells);
    presses.push_back(uint16_t(press));
    points += board.Remove(cells, size);
    changed = ChangedColumns::After(cells);
  }
  return points;
}

void BM_RandomPlayoutBytes(benchmark::State& state) {
  const std::vector<SearchBoard> deals = Deals(state);
  SearchRandom random(1);
  std::vector<uint16_t> presses;
  size_t i = 0;
  for (auto _ : state) {
    SearchBoard at = deals[i++ % kDeals];
    presses.clear();
    benchmark::DoNotOptimize(BytePlayout(at, random, presses));
  }
}

void BM_RandomPlayoutBits(benchmark::State& state) {
  const std::vector<SearchBoard> deals = Deals(state);
  SearchRandom random(1);
  std::vector<uint16_t> presses;
  size_t i = 0;
  for (auto _ : state) {
    const SearchBoard& deal = deals[i++ % kDeals];
    BitBoard at(deal);
    presses.clear();
    benchmark::DoNotOptimize(RandomPlayout(at, SparedKind(deal), random, presses));
  }
}

// The adaptation's playout, its policy left out: the groups found again after each removal
// (the byte board: from the column before the change on; the bit board: where pieces moved),
// one drawn, removed.
void BM_ScanPlayoutBytes(benchmark::State& state) {
  const std::vector<SearchBoard> deals = Deals(state);
  SearchRandom random(1);
  GroupScan scan;
  size_t i = 0;
  for (auto _ : state) {
    SearchBoard at = deals[i++ % kDeals];
    int32_t points = 0;
    for (ChangedColumns changed = ChangedColumns::All();;) {
      scan.Scan(at, changed);
      if (scan.count == 0) break;
      const GroupScan::Group& g = scan.groups[random.Below(uint32_t(scan.count))];
      points += at.Remove(g.cells, g.size);
      changed = ChangedColumns::After(g.cells);
    }
    benchmark::DoNotOptimize(points);
  }
}

void BM_ScanPlayoutBits(benchmark::State& state) {
  std::vector<BitBoard> deals;
  for (const SearchBoard& b : Deals(state)) deals.emplace_back(b);
  SearchRandom random(1);
  BitGroupScan scan;
  size_t i = 0;
  for (auto _ : state) {
    BitBoard at = deals[i++ % kDeals];
    int32_t points = 0;
    BoardBits moved;
    for (scan.Scan(at); scan.count > 0; scan.Update(at, moved)) {
      const BitGroupScan::Group& g = scan.groups[random.Below(uint32_t(scan.count))];
      points += at.Remove(g.cells, g.size, &moved);
    }
    benchmark::DoNotOptimize(points);
  }
}

void BM_GroupScanBytes(benchmark::State& state) {
  const std::vector<SearchBoard> deals = Deals(state);
  GroupScan scan;
  size_t i = 0;
  for (auto _ : state) {
    scan.Scan(deals[i++ % kDeals]);
    benchmark::DoNotOptimize(scan.count);
  }
}

void BM_GroupScanBits(benchmark::State& state) {
  std::vector<BitBoard> deals;
  for (const SearchBoard& b : Deals(state)) deals.emplace_back(b);
  BitGroupScan scan;
  size_t i = 0;
  for (auto _ : state) {
    scan.Scan(deals[i++ % kDeals]);
    benchmark::DoNotOptimize(scan.count);
  }
}

// Each of them on both deals. ZV_BENCH_ITERATIONS=N runs every one exactly N times, for
// instruction counts under callgrind that compare like with like.
const bool kRegistered = [] {
  const char* fixed = getenv("ZV_BENCH_ITERATIONS");
  const struct {
    const char* name;
    void (*run)(benchmark::State&);
  } all[] = {{"RandomPlayoutBytes", BM_RandomPlayoutBytes}, {"RandomPlayoutBits", BM_RandomPlayoutBits},
             {"ScanPlayoutBytes", BM_ScanPlayoutBytes},     {"ScanPlayoutBits", BM_ScanPlayoutBits},
             {"GroupScanBytes", BM_GroupScanBytes},         {"GroupScanBits", BM_GroupScanBits}};
  for (const auto& b : all) {
    benchmark::internal::Benchmark* r = benchmark::RegisterBenchmark(b.name, b.run)->Arg(0)->Arg(1);
    if (fixed) r->Iterations(atoi(fixed));
  }
  return true;
}();

}  // namespace
