// SPDX-License-Identifier: GPL-3.0-or-later
// The core on its own, without any window: what it compares, records, exchanges and reports.
// Nodes that carry keys must do exactly what a comparator asked at every comparison does.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/HeapNodes.h"
#include "engine/core/IndexHeap.h"
#include "support/ReportPositions.h"
#include "support/WorkedExample.h"

namespace {

using namespace index_heap;
using Pairs = std::vector<std::pair<int, int>>;

// What one sort did, as seen from outside the core: where each element ended (order[k] is the
// element now at position k, which the sort recorded as k-th), the exchanges and the reports.
struct Trace {
  std::vector<int> order;
  Pairs exchanges;
  Pairs reports;  // (phase, i)

  bool operator==(const Trace&) const = default;
};

// Exchanges elements that are their own input positions, and records each exchange.
struct RecordingExchange {
  Trace* trace;
  void Swap(int a, int b) const {
    trace->exchanges.emplace_back(a, b);
    std::swap(trace->order[static_cast<std::size_t>(a)], trace->order[static_cast<std::size_t>(b)]);
  }
  void Prefetch(int) const {}
};

template <class Ranking>
Trace Run(Ranking& ranking, std::vector<typename Ranking::Node> heap) {
  Trace trace;
  trace.order.resize(heap.size());
  std::iota(trace.order.begin(), trace.order.end(), 0);
  RecordingExchange exchange{&trace};
  auto report = [&trace](int phase, std::size_t i) {
    trace.reports.emplace_back(phase, static_cast<int>(i));
  };
  std::vector<int> order(heap.size());
  SortIndices(ranking, heap.data(), order.data(), heap.size(), exchange, report);
  return trace;
}

// Sorts values ascending through a comparator asked at every comparison; counts its calls.
Trace RunCompared(const std::vector<std::int32_t>& values, int* calls = nullptr) {
  const auto compare = [&values, calls](int i, int j) {
    if (calls != nullptr) ++*calls;
    const std::int32_t a = values[static_cast<std::size_t>(i)];
    const std::int32_t b = values[static_cast<std::size_t>(j)];
    return (b > a) - (b < a);  // negative when j is smaller: smaller values outrank
  };
  const auto noPrefetch = [](int) {};
  ComparedIndices ranking(compare, noPrefetch, false);
  std::vector<int> heap(values.size());
  std::iota(heap.begin(), heap.end(), 0);
  return Run(ranking, heap);
}

// The same order from keys beside the indices: the smaller value, the higher rank.
Trace RunPacked(const std::vector<std::int32_t>& values) {
  PackedKeys ranking;
  std::vector<PackedKeys::Node> heap;
  for (std::size_t k = 0; k < values.size(); ++k) {
    const auto rank = ~(static_cast<std::uint32_t>(values[k]) ^ 0x8000'0000u);
    heap.push_back(PackedKeys::NodeOf(rank, static_cast<int>(k)));
  }
  return Run(ranking, heap);
}

// The same order from 64-bit keys that hold only the high bits of each value, so that equal keys
// leave many decisions to the comparison behind them.
Trace RunTextKeys(const std::vector<std::int32_t>& values) {
  const auto compareTies = [&values](int a, int b) {
    const std::int32_t x = values[static_cast<std::size_t>(a)];
    const std::int32_t y = values[static_cast<std::size_t>(b)];
    return (x > y) - (x < y);
  };
  TextKeys<decltype(compareTies)> ranking(compareTies);
  std::vector<TextNode> heap;
  for (std::size_t k = 0; k < values.size(); ++k) {
    const std::uint64_t key = (static_cast<std::uint32_t>(values[k]) ^ 0x8000'0000u) >> 4;
    heap.push_back(TextKeys<decltype(compareTies)>::NodeOf(key, static_cast<int>(k)));
  }
  return Run(ranking, heap);
}

TEST(IndexHeap, WorkedExample) {
  const std::vector<int> example = worked_example::Values();
  const std::vector<std::int32_t> values(example.begin(), example.end());
  int calls = 0;
  const Trace trace = RunCompared(values, &calls);
  EXPECT_EQ(trace.order, worked_example::Order());
  EXPECT_EQ(trace.exchanges, worked_example::Exchanges());
  EXPECT_EQ(calls, worked_example::Comparisons);
  EXPECT_EQ(trace.reports, (Pairs{{2, 0}, {3, 0}}));
}

// Phase 1 starts at 1, phases 2 and 3 at 0; phase 3 has count - 1 steps.
TEST(IndexHeap, ReportsAtTheMaskedPositionsOfEachPhase) {
  Pairs expected;
  for (int i : report_positions::FromOne()) expected.emplace_back(BuildPhase, i);
  for (int phase : {DrainPhase, ApplyPhase}) {
    for (int i : report_positions::FromZero()) expected.emplace_back(phase, i);
  }
  std::vector<std::int32_t> values(report_positions::Count);
  std::iota(values.begin(), values.end(), 0);
  EXPECT_EQ(RunCompared(values).reports, expected);
  EXPECT_EQ(RunCompared({7}).reports, (Pairs{{DrainPhase, 0}}));
  EXPECT_TRUE(RunCompared({}).reports.empty());
  EXPECT_EQ(RunCompared(std::vector<std::int32_t>(257, 1)).reports,
            (Pairs{{BuildPhase, 256}, {DrainPhase, 0}, {DrainPhase, 256}, {ApplyPhase, 0}}));
}

// Sizes around the report positions and the heap's last levels; values from heavy ties to none,
// and the extremes, whose keys lie next to an empty slot's mark. Keys beside the indices give the
// same order, exchanges and reports as the comparator.
TEST(IndexHeap, KeyedNodesSortExactlyAsTheComparatorDoes) {
  constexpr std::int64_t Extremes = -1;  // INT32_MIN, -1, 0 and INT32_MAX only
  std::mt19937 random(7);
  for (int count : {0, 1, 2, 3, 4, 5, 12, 13, 255, 256, 257, 1000, 1001, 4097, 70000}) {
    for (std::int64_t range : {Extremes, std::int64_t{1}, std::int64_t{3}, std::int64_t{1000},
                               std::int64_t{UINT32_MAX}}) {
      std::vector<std::int32_t> values(static_cast<std::size_t>(count));
      const std::int32_t extremes[] = {INT32_MIN, -1, 0, INT32_MAX};
      std::uniform_int_distribution<std::int64_t> draw(0, range == Extremes ? 3 : range);
      for (auto& v : values) {
        const std::int64_t drawn = draw(random);
        v = range == Extremes ? extremes[drawn] : static_cast<std::int32_t>(drawn + INT32_MIN);
      }
      const std::string what =
          "count " + std::to_string(count) + ", range " + std::to_string(range);
      const Trace compared = RunCompared(values);
      EXPECT_EQ(RunPacked(values), compared) << "packed keys, " << what;
      EXPECT_EQ(RunTextKeys(values), compared) << "prefix keys, " << what;
    }
  }
}

}  // namespace
