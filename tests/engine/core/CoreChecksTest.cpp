// SPDX-License-Identifier: GPL-3.0-or-later
// The core's invariant checks, in the builds that test: each breach stops the program at once,
// before a wrong index can corrupt memory or order. The build as shipped compiles them away, and
// these tests skip there.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <vector>

#include "engine/core/CoreAssert.h"
#include "engine/core/DaryHeap.h"
#include "engine/core/PackedTexts.h"
#include "engine/core/TwoHeaps.h"
#include "support/CaseName.h"

namespace {

using namespace key_heap;
constexpr std::size_t D = 8;

// A heap whose order is broken after phase 1: an outranks that answers at random, so that the
// check after the build, asking again, finds children that outrank their parents.
void BuildWithAnOrderThatChangesItsMind() {
  std::vector<std::uint32_t> ranks(1000, 1);
  std::mt19937 random(5);
  const auto coinFlip = [&random](std::uint32_t, std::uint32_t) { return random() % 2 == 0; };
  auto noPace = [](Phase, std::size_t) { return true; };
  BuildHeap<D>(ranks.data(), ranks.size(), coinFlip, noPace);
}

// An index one past what the node's bits hold, which would reach into the key.
void PackAnIndexTooWideForItsBits() {
  const auto sameTexts = [](int, int) { return 0; };
  const PackedTexts ranking(5, sameTexts);  // three bits of index
  static_cast<void>(ranking.NodeOf(0, 8));
}

// A third node taken from two runs of one each.
void TakePastTheEndOfBothRuns() {
  const std::uint32_t nodes[] = {1, 2};
  const std::greater<std::uint32_t> outranks;
  HighestFirst highest(nodes, 1, 2, outranks);
  static_cast<void>(highest.Next());
  static_cast<void>(highest.Next());
  static_cast<void>(highest.Next());
}

// A split beyond the nodes, which would sort memory past their end.
void SplitBeyondTheNodes() {
  std::vector<std::uint32_t> ranks(100, 1);
  const std::greater<std::uint32_t> outranks;
  auto noReport = [](int, std::size_t) {};
  static_cast<void>(BuildAndDrainHalves<D>(ranks.data(), 50, 60, outranks, noReport));
}

struct BreachCase {
  const char* name;
  void (*breach)();
  friend void PrintTo(const BreachCase& c, std::ostream* out) { *out << c.name; }
};

class CoreChecks : public testing::TestWithParam<BreachCase> {};

TEST_P(CoreChecks, StopTheTestBuildAtTheBreach) {
  if (!core_assert::Checked) GTEST_SKIP() << "the build as shipped checks no invariant";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(GetParam().breach(), "invariant broken");
}

INSTANTIATE_TEST_SUITE_P(
    Breaches, CoreChecks,
    testing::Values(BreachCase{"HeapOrderBrokenAfterPhaseOne", BuildWithAnOrderThatChangesItsMind},
                    BreachCase{"IndexTooWideForAPackedNode", PackAnIndexTooWideForItsBits},
                    BreachCase{"TakingPastTheEndOfTheRuns", TakePastTheEndOfBothRuns},
                    BreachCase{"SplitBeyondTheNodes", SplitBeyondTheNodes}),
    CaseName());

}  // namespace
