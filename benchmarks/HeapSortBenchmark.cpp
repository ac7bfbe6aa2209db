// Speed of the engine on random data, with std::sort on the same data as the yardstick.
// Run: build/benchmarks/heapsort_benchmark
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/Myheapsort.h"

namespace {

std::vector<std::int32_t> RandomInts(std::int64_t count) {
  std::mt19937 random(42);
  std::vector<std::int32_t> values(static_cast<size_t>(count));
  for (auto& v : values) v = static_cast<std::int32_t>(random());
  return values;
}

void BM_HeapSortArrayInt(benchmark::State& state) {
  const std::vector<std::int32_t> input = RandomInts(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::int32_t> values = input;
    state.ResumeTiming();
    HeapSortArray(values.data(), 4, static_cast<int>(values.size()), nullptr, nullptr);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdSortInt(benchmark::State& state) {
  const std::vector<std::int32_t> input = RandomInts(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::int32_t> values = input;
    state.ResumeTiming();
    std::sort(values.begin(), values.end(), std::greater<>());
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_HeapSortListStrings(benchmark::State& state) {
  std::vector<UnicodeString> lines;
  for (std::int32_t v : RandomInts(state.range(0))) lines.push_back(UnicodeString::Format("%d", v));
  for (auto _ : state) {
    state.PauseTiming();
    TStringList list;
    for (const UnicodeString& line : lines) list.Add(line);
    state.ResumeTiming();
    HeapSortList(&list, nullptr, nullptr);
    benchmark::DoNotOptimize(&list);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_HeapSortArrayInt)
    ->Arg(1 << 10)
    ->Arg(1 << 16)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortInt)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeapSortListStrings)->Arg(1 << 10)->Arg(1 << 16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
