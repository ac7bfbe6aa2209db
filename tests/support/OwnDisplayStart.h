// SPDX-License-Identifier: GPL-3.0-or-later
// What became of the display a suite starts of its own, and the rule its tests follow: where the
// server is not installed they skip, so that a developer without it can still run the rest; where
// it is installed and did not start they fail, saying why, so that a broken machine or a fault in
// how the server is started does not pass unseen as a skipped test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

class OwnDisplayStart {
 public:
  // Not installed until told otherwise; needs: the skip's message, what the tests need.
  explicit OwnDisplayStart(std::string needs) : needs_(std::move(needs)) {}

  void Served() { serves_ = true; }
  // The server is installed and did not start; why: what was started and what became of it.
  void Failed(std::string why) { failure_ = std::move(why); }

  bool Serves() const { return serves_; }

  // Skips or fails the current test unless the display serves. Call it from SetUp, which returns
  // when IsSkipped() or HasFatalFailure() say the test goes no further.
  void RequireIt() const {
    if (serves_) return;
    if (!failure_.empty()) FAIL() << "the display did not start: " << failure_;
    GTEST_SKIP() << needs_;
  }

 private:
  std::string needs_;
  std::string failure_;
  bool serves_ = false;
};
