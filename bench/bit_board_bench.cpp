// The bit board's hot loops on the same deals and seeds: the nested search's playout, the
// adaptation's scans after each removal, and a scan afresh; counted by callgrind in
// bench/measure-bit-board.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/MatchEngine.h"
#include "engine/search/BitBoard.h"
#include "engine/search/BitGroupScan.h"
#include "engine/search/BitPlayout.h"
#include "engine/search/SearchBoard.h"
#include "engine/search/SearchTypes.h"

namespace {

// Arg 0: the game's 25 x 12 deal of srand(seed); arg 1: a 15 x 15 benchmark board.
BitBoard Deal(const benchmark::State& state, unsigned seed) {
  if (state.range(0) == 0) {
    MatchEngine e;  // seeds the generator from the clock: the deal's own seed comes after
    srand(seed);
    e.NewBoard();
    return BitBoard(SearchBoard::FromEngine(e));
  }
  srand(seed);
  SearchBoard b(SearchRules::kBenchmark, 15, 15);
  for (int c = 0; c < 15; c++)
    for (int r = 0; r < 15; r++) b.Put(c, r, rand() % 5 + 1);
  b.Settle();
  return BitBoard(b);
}

constexpr unsigned kDeals = 8;

std::vector<BitBoard> Deals(const benchmark::State& state) {
  std::vector<BitBoard> deals;
  for (unsigned seed = 1; seed <= kDeals; seed++) deals.push_back(Deal(state, seed));
  return deals;
}

void BM_RandomPlayout(benchmark::State& state) {
  const std::vector<BitBoard> deals = Deals(state);
  SearchRandom random(1);
  std::vector<uint16_t> presses;
  size_t i = 0;
  for (auto _ : state) {
    const BitBoard& deal = deals[i++ % kDeals];
    BitBoard at = deal;
    presses.clear();
    benchmark::DoNotOptimize(RandomPlayout(at, SparedKind(deal), random, presses));
  }
}

// The adaptation's playout, its policy left out: the groups found again where a removal moved
// pieces, one drawn, removed.
void BM_ScanPlayout(benchmark::State& state) {
  const std::vector<BitBoard> deals = Deals(state);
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

void BM_GroupScan(benchmark::State& state) {
  const std::vector<BitBoard> deals = Deals(state);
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
  } all[] = {{"RandomPlayout", BM_RandomPlayout},
             {"ScanPlayout", BM_ScanPlayout},
             {"GroupScan", BM_GroupScan}};
  for (const auto& b : all) {
    benchmark::internal::Benchmark* r = benchmark::RegisterBenchmark(b.name, b.run)->Arg(0)->Arg(1);
    if (fixed) r->Iterations(atoi(fixed));
  }
  return true;
}();

}  // namespace
