// Search timings: the group scan, the move generator, the engine-exact selection and a whole
// random playout, on the game's deals and on the benchmark's.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/MatchEngine.h"
#include "engine/search/BitGroupScan.h"
#include "engine/search/NestedSearch.h"
#include "engine/search/SearchBoard.h"
#include "engine/search/SearchMoves.h"

namespace {

BitBoard GameDeal(unsigned seed) {
  MatchEngine e;
  srand(seed);
  e.NewBoard();
  return BitBoard(SearchBoard::FromEngine(e));
}

BitBoard BenchmarkDeal(unsigned seed) {
  SearchBoard b(SearchRules::kBenchmark, 15, 15);
  srand(seed);
  for (int c = 0; c < 15; c++)
    for (int r = 0; r < 15; r++) b.Put(c, r, rand() % 5 + 1);
  b.Settle();
  return BitBoard(b);
}

BitBoard Deal(const benchmark::State& state) {
  return state.range(0) == 0 ? GameDeal(1) : BenchmarkDeal(1);
}

void BM_GroupScan(benchmark::State& state) {
  const BitBoard b = Deal(state);
  BitGroupScan scan;
  for (auto _ : state) {
    scan.Scan(b);
    benchmark::DoNotOptimize(scan.count);
  }
}
BENCHMARK(BM_GroupScan)->Arg(0)->Arg(1);

void BM_FindMoves(benchmark::State& state) {
  const BitBoard b = Deal(state);
  MoveFinder finder;
  std::vector<SearchMove> moves;
  for (auto _ : state) {
    finder.Find(b, moves);
    benchmark::DoNotOptimize(moves.data());
  }
}
BENCHMARK(BM_FindMoves)->Arg(0)->Arg(1);

// The engine's search on a board of one kind, its worst case: loops everywhere.
void BM_SelectAsEngineOneKind(benchmark::State& state) {
  SearchBoard full(SearchRules::kGame, 25, 12);
  for (int c = 0; c < 25; c++)
    for (int r = 0; r < 12; r++) full.Put(c, r, 1);
  full.Settle();
  const BitBoard b(full);
  BoardBits cells;
  for (auto _ : state) benchmark::DoNotOptimize(SelectOn(b, BitBoard::Index(12, 6), cells));
}
BENCHMARK(BM_SelectAsEngineOneKind);

void BM_Playout(benchmark::State& state) {
  const BitBoard b = Deal(state);
  NestedSearch search(1);
  std::vector<uint16_t> presses;
  for (auto _ : state) {
    presses.clear();
    benchmark::DoNotOptimize(search.Playout(b, presses));
  }
}
BENCHMARK(BM_Playout)->Arg(0)->Arg(1);

void BM_CopyAndRemove(benchmark::State& state) {
  const BitBoard b = Deal(state);
  MoveFinder finder;
  std::vector<SearchMove> moves;
  finder.Find(b, moves);
  for (auto _ : state) {
    for (const SearchMove& m : moves) {
      BitBoard at = b;
      benchmark::DoNotOptimize(at.Remove(m.cells, m.size));
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations() * moves.size()));
}
BENCHMARK(BM_CopyAndRemove)->Arg(0)->Arg(1);

}  // namespace
