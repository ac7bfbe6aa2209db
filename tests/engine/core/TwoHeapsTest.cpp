// SPDX-License-Identifier: GPL-3.0-or-later
// Two D-ary heaps on two threads against one on one: the same nodes out, highest first, and the
// same reports in the same order, made on the calling thread; a report that raises stops both.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/DaryHeap.h"
#include "engine/core/TwoHeaps.h"
#include "support/CaseName.h"

namespace {

using namespace key_heap;
using Pairs = std::vector<std::pair<int, int>>;  // (phase, i)
using Outranks = const std::greater<std::uint32_t>;
constexpr std::size_t D = 8;

struct Result {
  std::vector<std::uint32_t> highestFirst;
  Pairs reports;
};

// The ranks through one heap on this thread, each taken rank recorded.
Result OneHeap(std::vector<std::uint32_t> ranks) {
  Result result;
  Outranks outranks;
  auto report = [&result](int phase, std::size_t i) {
    result.reports.emplace_back(phase, static_cast<int>(i));
  };
  BuildAndDrain<D>(ranks.data(), ranks.size(), outranks, report);
  result.highestFirst.assign(ranks.rbegin(), ranks.rend());  // drained in place, ascending
  return result;
}

// The ranks through two heaps split at split, then taken highest first from the two runs; the
// reports must all come on this thread, and each run must be ascending. A slow report takes as
// long as a window's pass over its events, so that the halves run on, and end, meanwhile.
Result TwoHeaps(std::vector<std::uint32_t> ranks, std::size_t split, bool slowReports = false) {
  Result result;
  Outranks outranks;
  const std::thread::id caller = std::this_thread::get_id();
  auto report = [&result, caller, slowReports](int phase, std::size_t i) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    result.reports.emplace_back(phase, static_cast<int>(i));
    if (slowReports) std::this_thread::sleep_for(std::chrono::microseconds(50));
  };
  EXPECT_TRUE(BuildAndDrainHalves<D>(ranks.data(), ranks.size(), split, outranks, report));
  EXPECT_TRUE(std::is_sorted(ranks.begin(), ranks.begin() + static_cast<std::ptrdiff_t>(split)));
  EXPECT_TRUE(std::is_sorted(ranks.begin() + static_cast<std::ptrdiff_t>(split), ranks.end()));
  HighestFirst highest(ranks.data(), split, ranks.size(), outranks);
  for (std::size_t i = 0; i < ranks.size(); ++i) result.highestFirst.push_back(highest.Next());
  return result;
}

// OneHeap's ranks, then written in order by WriteInOrder on this thread, with its reports.
Result OneHeapWritten(const std::vector<std::uint32_t>& ranks) {
  Result result = OneHeap(ranks);
  std::vector<std::uint32_t> written(ranks.size());
  auto report = [&result](int phase, std::size_t i) {
    result.reports.emplace_back(phase, static_cast<int>(i));
  };
  auto write = [&](std::size_t i) { written[i] = result.highestFirst[i]; };
  WriteInOrder(ranks.size(), write, report);
  result.highestFirst = written;
  return result;
}

// The ranks through two heaps, written by the first one's thread; the reports come on this
// thread, each slowed down as a window's pass over its events would when slowReports, and the
// report of failAt, if any, raises.
Result TwoHeapsWritten(std::vector<std::uint32_t> ranks, bool slowReports,
                       std::pair<int, int> failAt = {0, 0}) {
  Result result;
  Outranks outranks;
  const std::thread::id caller = std::this_thread::get_id();
  auto report = [&result, caller, slowReports, failAt](int phase, std::size_t i) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    result.reports.emplace_back(phase, static_cast<int>(i));
    if (slowReports) std::this_thread::sleep_for(std::chrono::microseconds(50));
    if (result.reports.back() == failAt) throw std::runtime_error("stop");
  };
  const std::size_t split = HalfwaySplit<std::uint32_t, D>(ranks.size());
  HighestFirst highest(ranks.data(), split, ranks.size(), outranks);
  result.highestFirst.assign(ranks.size(), 0);  // no rank is 0 in these tests
  auto writeRange = [&](std::size_t begin, std::size_t end) {
    EXPECT_NE(std::this_thread::get_id(), caller);
    for (std::size_t i = begin; i < end; ++i) result.highestFirst[i] = highest.Next();
  };
  try {
    EXPECT_TRUE(
        SortAndWriteHalves<D>(ranks.data(), ranks.size(), split, outranks, report, writeRange));
  } catch (const std::runtime_error&) {
    result.reports.emplace_back(-1, -1);  // marks the failure
  }
  return result;
}

std::vector<std::uint32_t> RandomRanks(std::size_t count, std::mt19937& random) {
  std::vector<std::uint32_t> ranks(count);
  for (std::uint32_t& rank : ranks) rank = static_cast<std::uint32_t>(random() | 1);
  return ranks;
}

struct WriteCase {
  const char* name;
  std::size_t count;
  bool slowReports;  // the reports lag behind the threads, as a window's passes do
  // Named by its case wherever the tests are listed, never by its bytes.
  friend void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }
};

class TwoHeapsWriting : public testing::TestWithParam<WriteCase> {};

// Phase 3 beside the reports writes what one thread writes and is heard at the same positions,
// whether the reports keep up with the threads or lag behind them. Phase 3 has count - 1 steps:
// where count - 1 is a report position, neither writer reports there.
TEST_P(TwoHeapsWriting, WriteInOrderAndReportAsOneThreadDoes) {
  const WriteCase& c = GetParam();
  std::mt19937 random(static_cast<std::uint32_t>(47 + c.count));
  const std::vector<std::uint32_t> ranks = RandomRanks(c.count, random);
  const Result one = OneHeapWritten(ranks);
  const Result two = TwoHeapsWritten(ranks, c.slowReports);
  ASSERT_EQ(two.highestFirst, one.highestFirst);
  ASSERT_EQ(two.reports, one.reports);
  const std::pair<int, int> lastStep(ApplyPhase, static_cast<int>(c.count - 1));
  EXPECT_EQ(std::find(one.reports.begin(), one.reports.end(), lastStep), one.reports.end());
  EXPECT_EQ(one.reports.back().first, ApplyPhase);
}

INSTANTIATE_TEST_SUITE_P(Counts, TwoHeapsWriting,
                         testing::Values(WriteCase{"FirstCountInHalves", 65'536, false},
                                         WriteCase{"LastStepOnAReportPosition", 65'537, false},
                                         WriteCase{"LastStepOnAReportPositionSlowReports", 65'537,
                                                   true},
                                         WriteCase{"OddCount", 70'001, false},
                                         WriteCase{"OddCountSlowReports", 70'001, true},
                                         WriteCase{"LargeCount", 300'007, false},
                                         WriteCase{"LargeCountSlowReports", 300'007, true}),
                         CaseName());

// Ranks that raise when ranked against Poison: placed in one half only, they make that half fail.
constexpr std::uint32_t Poison = 0;

struct PoisonedOutranks {
  bool operator()(std::uint32_t a, std::uint32_t b) const {
    if (a == Poison || b == Poison) throw std::runtime_error("half failed");
    return a > b;
  }
};

struct FailingHalfCase {
  const char* name;
  bool firstHalf;  // which half holds the poison
  bool writes;     // phase 3 on the first half's thread
  friend void PrintTo(const FailingHalfCase& c, std::ostream* out) { *out << c.name; }
};

class TwoHeapsFailingHalf : public testing::TestWithParam<FailingHalfCase> {};

// A half that raises ends the sort: its exception reaches the caller once both threads have
// ended, nothing is written, and the first half's thread does not wait for a phase 3 that cannot
// come. A sort still running after the bound is a thread waiting for ever: the process stops.
TEST_P(TwoHeapsFailingHalf, EndsTheSortWithItsFailureAndWritesNothing) {
  const FailingHalfCase& c = GetParam();
  constexpr std::size_t Count = 70'001;
  std::mt19937 random(59);
  std::vector<std::uint32_t> ranks = RandomRanks(Count, random);  // no rank is Poison
  const std::size_t split = HalfwaySplit<std::uint32_t, D>(Count);
  ranks[c.firstHalf ? split / 2 : split + (Count - split) / 2] = Poison;
  std::vector<std::uint32_t> written(Count, 0);  // no rank written keeps every slot at 0
  const PoisonedOutranks outranks;
  auto sort = std::async(std::launch::async, [&] {
    Pairs reports;
    auto report = [&reports](int phase, std::size_t i) {
      reports.emplace_back(phase, static_cast<int>(i));
    };
    HighestFirst highest(ranks.data(), split, Count, outranks);
    auto writeRange = [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) written[i] = highest.Next();
    };
    if (c.writes)
      return SortAndWriteHalves<D>(ranks.data(), Count, split, outranks, report, writeRange);
    return BuildAndDrainHalves<D>(ranks.data(), Count, split, outranks, report);
  });
  if (sort.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    std::fprintf(stderr, "%s: the sort still waits after 30 s\n", c.name);
    std::abort();  // its threads cannot be joined: a hang would hide the failure
  }
  EXPECT_THROW(sort.get(), std::runtime_error);
  EXPECT_EQ(std::count(written.begin(), written.end(), 0u), static_cast<std::ptrdiff_t>(Count));
}

INSTANTIATE_TEST_SUITE_P(
    Halves, TwoHeapsFailingHalf,
    testing::Values(FailingHalfCase{"FirstHalfFails", true, false},
                    FailingHalfCase{"SecondHalfFails", false, false},
                    FailingHalfCase{"FirstHalfFailsBeforeItWrites", true, true},
                    FailingHalfCase{"SecondHalfFailsWhileTheFirstAwaitsPhase3", false, true}),
    CaseName());

// A report that raises before phase 3 leaves the output unwritten; one that raises in phase 3
// comes after the writing has begun, which then completes: every value is written all the same.
TEST(TwoHeaps, AReportThatRaisesStopsTheSortButNotAWriteBegun) {
  std::mt19937 random(53);
  const std::vector<std::uint32_t> ranks = RandomRanks(70'001, random);
  const Result one = OneHeapWritten(ranks);
  const Result stoppedInDrain = TwoHeapsWritten(ranks, false, {DrainPhase, 4096});
  EXPECT_EQ(stoppedInDrain.reports.back(), (std::pair<int, int>(-1, -1)));
  EXPECT_EQ(std::count(stoppedInDrain.highestFirst.begin(), stoppedInDrain.highestFirst.end(), 0u),
            70'001);
  for (int at : {0, 4096, 65'536}) {
    const Result stoppedInWrite = TwoHeapsWritten(ranks, true, {ApplyPhase, at});
    ASSERT_EQ(stoppedInWrite.reports.back(), (std::pair<int, int>(-1, -1))) << at;
    EXPECT_EQ(stoppedInWrite.reports[stoppedInWrite.reports.size() - 2],
              (std::pair<int, int>(ApplyPhase, at)));
    EXPECT_EQ(stoppedInWrite.highestFirst, one.highestFirst) << at;
  }
}

TEST(TwoHeaps, ReportPositionsFollowTheMask) {
  const std::pair<std::size_t, std::size_t> cases[] = {
      {0, 0},       {1, 256},     {256, 256},   {257, 512},   {1792, 1792},
      {1793, 4096}, {2048, 4096}, {4095, 4096}, {4097, 4352}, {6144, 8192}};
  for (const auto& [from, expected] : cases) EXPECT_EQ(ReportPositionFrom(from), expected) << from;
}

// Counts around the report positions and the 8-ary levels; splits from none to all, the halfway
// one included; values from all distinct to all equal.
TEST(TwoHeaps, TakeTheSameNodesAndReportAsOneHeap) {
  const std::size_t counts[] = {0, 1, 2, 3, 9, 73, 257, 2305, 5000, 70'001};
  std::mt19937 random(37);
  for (std::size_t count : counts) {
    for (std::uint32_t range : {0u, 3u, UINT32_MAX}) {
      std::uniform_int_distribution<std::uint32_t> draw(0, range);
      std::vector<std::uint32_t> ranks(count);
      for (std::uint32_t& rank : ranks) rank = draw(random);
      const Result one = OneHeap(ranks);
      const std::size_t splits[] = {0, count / 3, HalfwaySplit<std::uint32_t, D>(count),
                                    count > 0 ? count - 1 : 0, count};
      for (std::size_t split : splits) {
        const Result two = TwoHeaps(ranks, split);
        const std::string what = "count " + std::to_string(count) + ", range " +
                                 std::to_string(range) + ", split " + std::to_string(split);
        ASSERT_EQ(two.highestFirst, one.highestFirst) << what;
        ASSERT_EQ(two.reports, one.reports) << what;
      }
    }
  }
}

// The reporting thread lags behind the halves and finds them ended: the reports they passed
// meanwhile still come, each once, in order.
TEST(TwoHeaps, SlowReportsStillComeAllInOrder) {
  std::mt19937 random(43);
  for (int round = 0; round < 3; ++round) {  // the ends meet at random: give them chances
    for (std::size_t count : {5000u, 70'001u, 300'007u}) {
      std::vector<std::uint32_t> ranks(count);
      for (std::uint32_t& rank : ranks) rank = static_cast<std::uint32_t>(random());
      const Result one = OneHeap(ranks);
      const Result two = TwoHeaps(ranks, HalfwaySplit<std::uint32_t, D>(count), true);
      ASSERT_EQ(two.highestFirst, one.highestFirst) << count;
      ASSERT_EQ(two.reports, one.reports) << count;
    }
  }
}

// Halfway, and on the 8-slot groups the first half's groups start on.
TEST(TwoHeaps, SplitHalfwayOnAGroupsBoundary) {
  EXPECT_EQ((HalfwaySplit<std::uint32_t, 8>(70'001)), 35'000u);
  EXPECT_EQ((HalfwaySplit<std::uint32_t, 8>(15)), 0u);
  EXPECT_EQ((HalfwaySplit<std::uint32_t, 8>(16)), 8u);
}

// A report that raises, in either phase, ends the sort: the exception reaches the caller once
// both threads have stopped, and no report follows it.
TEST(TwoHeaps, AReportThatRaisesStopsBothHalves) {
  for (const auto& stopAt :
       {std::pair{BuildPhase, 4096}, std::pair{DrainPhase, 0}, std::pair{DrainPhase, 61'440}}) {
    std::vector<std::uint32_t> ranks(70'001);
    std::mt19937 random(41);
    for (std::uint32_t& rank : ranks) rank = static_cast<std::uint32_t>(random());
    Outranks outranks;
    Pairs reports;
    auto report = [&reports, stopAt](int p, std::size_t i) {
      reports.emplace_back(p, static_cast<int>(i));
      if (p == stopAt.first && static_cast<int>(i) == stopAt.second) {
        throw std::runtime_error("stop");
      }
    };
    EXPECT_THROW(BuildAndDrainHalves<D>(ranks.data(), ranks.size(), 35'000, outranks, report),
                 std::runtime_error);
    EXPECT_EQ(reports.back(), (std::pair<int, int>(stopAt)));
  }
}

}  // namespace
