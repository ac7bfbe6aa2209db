// SPDX-License-Identifier: GPL-3.0-or-later
// The thread runner when memory runs out as it starts its threads: each thread takes two
// allocations (its stop state and its own state), and whichever fails, the runner raises it
// without having run any work, and a thread that had started ends instead of waiting for ever.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <ostream>

#include "support/AllocationFailure.h"
#include "support/CaseName.h"
#include "threads/TwoThreads.h"

namespace {

struct MemoryCase {
  const char* name;
  int nth;  // the allocation that fails, counted from the runner's start
  friend void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }
};

class RunAlongsideWithoutMemory : public testing::TestWithParam<MemoryCase> {};

TEST_P(RunAlongsideWithoutMemory, RaisesHavingRunNoWork) {
  std::atomic<int> ran{0};
  const auto work = [&ran] { ++ran; };
  bool raised = false;
  bool fired = false;
  {
    const AllocationFailure failure(GetParam().nth, 1);
    try {
      two_threads::RunAlongside(work, work, work);
    } catch (const std::bad_alloc&) {
      raised = true;
    }
    fired = failure.Fired();
  }
  ASSERT_TRUE(fired) << "the runner took fewer allocations than the case counts on";
  EXPECT_TRUE(raised);
  EXPECT_EQ(ran.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Allocations, RunAlongsideWithoutMemory,
                         testing::Values(MemoryCase{"FirstThreadsStopState", 1},
                                         MemoryCase{"FirstThreadsState", 2},
                                         MemoryCase{"SecondThreadsStopState", 3},
                                         MemoryCase{"SecondThreadsState", 4}),
                         CaseName());

}  // namespace
