// SPDX-License-Identifier: GPL-3.0-or-later
// The thread runner: where each work runs, that all have ended when it returns, and which failure
// comes back when several raise.
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/CaseName.h"
#include "threads/TwoThreads.h"

namespace {

TEST(RunAlongside, RunsHereInPlaceAndEachWorkBesideOnAThreadOfItsOwn) {
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id here, first, second;
  ASSERT_TRUE(two_threads::RunAlongside([&] { here = std::this_thread::get_id(); },
                                        [&] { first = std::this_thread::get_id(); },
                                        [&] { second = std::this_thread::get_id(); }));
  EXPECT_EQ(here, caller);
  EXPECT_NE(first, caller);
  EXPECT_NE(second, caller);
  EXPECT_NE(first, second);
}

struct FailureCase {
  const char* name;
  bool hereRaises;
  bool firstRaises;
  bool secondRaises;
  const char* raised;  // what comes back
  friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class RunAlongsideFailures : public testing::TestWithParam<FailureCase> {};

// Every work runs to its end whatever the others raise; then here's failure comes back before
// those beside, and of those beside the first's before the second's.
TEST_P(RunAlongsideFailures, ComeBackOnceAllHaveEndedHeresFirst) {
  const FailureCase& c = GetParam();
  std::atomic<int> ended{0};
  const auto work = [&ended](bool raises, const char* name) {
    return [&ended, raises, name] {
      std::this_thread::yield();
      ++ended;
      if (raises) throw std::runtime_error(name);
    };
  };
  try {
    two_threads::RunAlongside(work(c.hereRaises, "here"), work(c.firstRaises, "first"),
                              work(c.secondRaises, "second"));
    ADD_FAILURE() << "nothing came back";
  } catch (const std::runtime_error& failure) {
    EXPECT_EQ(std::string(failure.what()), c.raised);
  }
  EXPECT_EQ(ended.load(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Works, RunAlongsideFailures,
    testing::Values(FailureCase{"HereAlone", true, false, false, "here"},
                    FailureCase{"FirstBesideAlone", false, true, false, "first"},
                    FailureCase{"SecondBesideAlone", false, false, true, "second"},
                    FailureCase{"HereBeforeBeside", true, true, true, "here"},
                    FailureCase{"FirstBesideBeforeSecond", false, true, true, "first"}),
    CaseName());

// The two halves of RunOnTwoThreads: first's failure before second's, second run to its end.
TEST(RunOnTwoThreads, RaisesFirstsFailureBeforeSeconds) {
  bool secondRan = false;
  EXPECT_THROW(RunOnTwoThreads([] { throw std::logic_error("first"); },
                               [&secondRan] {
                                 secondRan = true;
                                 throw std::runtime_error("second");
                               }),
               std::logic_error);
  EXPECT_TRUE(secondRan);
}

}  // namespace
