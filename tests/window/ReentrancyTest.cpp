// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <stdexcept>
#include <string>

#include "support/CaseName.h"
#include "support/MessagePumpProbe.h"
#include "support/TestLines.h"
#include "window/WindowFixture.h"

namespace {

using Reentrancy = WindowFixture;

// Runs action at the first message pump only.
std::function<void()> AtFirstPump(std::function<void()> action) {
  // The flag lives in the closure, hence mutable, and is set before action runs: a click inside
  // action starts a sort that pumps messages too, and those nested calls must return at once
  // instead of clicking again.
  return [action = std::move(action), done = false]() mutable {
    if (done) return;
    done = true;
    action();
  };
}

TEST_F(Reentrancy, AClickDuringASortRunsAWholeCommandAndTheOuterResultIsWrittenLast) {
  SetLines(form_->Memo1->Lines(), test_lines::Numbers(20000));
  std::vector<int> innerResult;
  MessagePumpProbe probe(
      nullptr, AtFirstPump([&] {
        Click(form_->Button2);  // descending 16-bit, inside the ascending 32-bit sort
        // Read here, before the outer sort writes its own result over the memo.
        innerResult = test_lines::AsInts(MemoLines());
      }));

  Click(form_->Button1);

  ASSERT_EQ(innerResult.size(), 20000u);
  // Walking backwards turns the ascending check into a descending one; equal neighbours pass.
  EXPECT_TRUE(std::is_sorted(innerResult.rbegin(), innerResult.rend())) << "inner: descending";
  const std::vector<int> outerResult = test_lines::AsInts(MemoLines());
  ASSERT_EQ(outerResult.size(), 20000u);
  EXPECT_TRUE(std::is_sorted(outerResult.begin(), outerResult.end())) << "outer: ascending";
  // This overload reads as many inner values as there are outer ones, so both sizes are asserted
  // first.
  EXPECT_TRUE(std::is_permutation(outerResult.begin(), outerResult.end(), innerResult.begin()));
  EXPECT_EQ(PanelText(2), UnicodeString(u"3: 20000  18176"));
  EXPECT_TRUE(reports_.empty());
}

struct Failure {
  const char* name;
  std::function<void()> raise;
  // The text expected in the report; empty for a thrown value that carries none, such as 42.
  UnicodeString message;
};

class HandlerFailures : public WindowFixture, public testing::WithParamInterface<Failure> {};

TEST_P(HandlerFailures, AreReportedAndTheLoopAndARunningSortGoOn) {
  auto* failing = new TButton(form_.get());  // owned by the form
  failing->SetOnClick([raise = GetParam().raise](TObject*) { raise(); });

  Click(failing);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].sender, failing);
  EXPECT_EQ(reports_[0].message, GetParam().message);

  SetLines(form_->Memo1->Lines(), test_lines::Numbers(3000));
  // The failing click now lands inside the sort started below, and only once, so the report count
  // goes from 1 to 2 while the sort must still deliver all 3000 lines in order.
  MessagePumpProbe probe(nullptr, AtFirstPump([&] { Click(failing); }));
  Click(form_->Button1);
  EXPECT_EQ(reports_.size(), 2u);
  const std::vector<int> sorted = test_lines::AsInts(MemoLines());
  EXPECT_EQ(sorted.size(), 3000u);
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HandlerFailures,
    testing::Values(Failure{"Exception", [] { throw Exception(u"boom 排序"); }, u"boom 排序"},
                    Failure{"StdException", [] { throw std::runtime_error("bad"); }, u"bad"},
                    Failure{"AnythingElse", [] { throw 42; }, u""}),
    CaseName());

}  // namespace
