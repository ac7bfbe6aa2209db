// SPDX-License-Identifier: GPL-3.0-or-later
// The commands' memory: what they do when it runs out at any of their large allocations, and the
// arrays their sorts take; and the commands under a burst of queued clicks.
#include <qpa/qwindowsysteminterface.h>

#include <QWindow>
#include <algorithm>
#include <string>

#include "support/AllocationFailure.h"
#include "support/CaseName.h"
#include "support/MessagePumpProbe.h"
#include "support/QueuedClick.h"
#include "support/TestLines.h"
#include "support/WorkedExample.h"
#include "window/CommandFixture.h"

namespace {

// Large enough to leave out the many small allocations of Qt's own bookkeeping, small enough to
// take every array and text buffer of a command on a few thousand lines.
constexpr std::size_t LargeAllocation = 16 * 1024;

using FailingAllocations = CommandFixture;

TEST_P(FailingAllocations, LeaveTheOldTextWithAReportOrTheSortedTextWithout) {
  const std::vector<std::u16string> input =
      test_lines::NumbersOrWords(12000, GetParam().button == 3);
  if (GetParam().sliceBytes > 0) Editor()->SetLongTextBytes(GetParam().sliceBytes);
  SetLines(Editor()->Lines(), input);
  const QString original = PlainText(Editor());
  Click(Button());
  const QString sorted = PlainText(Editor());
  ASSERT_TRUE(reports_.empty());
  ASSERT_NE(sorted, original);

  bool sortFailureReported = false;
  int nth = 1;
  for (;; ++nth) {
    SetLines(Editor()->Lines(), input);
    reports_.clear();
    bool fired;
    {
      AllocationFailure failure(nth, LargeAllocation);
      Click(Button());
      fired = failure.Fired();
    }
    const QString text = PlainText(Editor());
    EXPECT_FALSE(Editor()->Busy()) << "allocation " << nth << ": still busy";
    if (!fired) {
      EXPECT_EQ(text, sorted);
      EXPECT_TRUE(reports_.empty());
      break;
    }
    if (reports_.empty()) {
      EXPECT_EQ(text, sorted) << "allocation " << nth << " failed, unreported";
    } else {
      EXPECT_EQ(reports_.size(), 1u) << "allocation " << nth;
      EXPECT_EQ(reports_[0].sender, Button());
      EXPECT_TRUE(text == original) << "allocation " << nth << " failed, text changed";
      sortFailureReported |=
          reports_[0].message == UnicodeString(u"Not enough memory to sort 12000 lines");
    }
  }
  EXPECT_GT(nth, 3) << "too few large allocations: the test no longer reaches them";
  EXPECT_TRUE(sortFailureReported);
}

INSTANTIATE_TEST_SUITE_P(Commands, FailingAllocations,
                         testing::Values(CommandCase{"Integer", 1}, CommandCase{"Short", 2},
                                         CommandCase{"Strings", 3},
                                         CommandCase{"IntegerInSlices", 1, 1024},
                                         CommandCase{"StringsInSlices", 3, 1024}),
                         CaseName());

using SortSlots = CommandFixture;

// Each command's comparator is one the engine knows, so it ranks by keys without calling the
// comparator: its heap slots keep each element's key beside the index, at least twice as large
// as slots of plain indices, or, where the numbers are their keys, hold the keys alone and need
// no order array. A comparator the engine did not recognise would get two arrays of plain
// indices, the slots and the order.
TEST_P(SortSlots, CarryKeysBesideTheIndicesForEveryCommand) {
  constexpr int Lines = 3000;
  SetLines(Editor()->Lines(), test_lines::NumbersOrWords(Lines, GetParam().button == 3));
  std::vector<std::size_t> sizes;
  {
    const AlignedAllocations allocations;
    Click(Button());
    sizes = allocations.Sizes();
  }
  ASSERT_TRUE(reports_.empty());
  ASSERT_FALSE(sizes.empty()) << "the sort took no aligned arrays";
  constexpr std::size_t PlainSlots = Lines * sizeof(int);
  // The sort's arrays: smaller aligned ones belong to others.
  const auto sortArrays = std::count_if(sizes.begin(), sizes.end(),
                                        [](std::size_t size) { return size >= PlainSlots; });
  const std::size_t largest = *std::max_element(sizes.begin(), sizes.end());
  const bool keysBesideIndices = largest >= 2 * PlainSlots;
  const bool keysAlone = sortArrays == 1;
  EXPECT_TRUE(keysBesideIndices || keysAlone) << testing::PrintToString(sizes);
}

INSTANTIATE_TEST_SUITE_P(Commands, SortSlots, testing::ValuesIn(EveryCommand), CaseName());

using ClickBurst = WindowFixture;

TEST_F(ClickBurst, NestsNoDeeperThanTheBoundAndRunsEveryClick) {
  constexpr int Clicks = 3000;  // unbounded, this many nested commands overflow the stack
  int clicked = 0;
  int wrong = 0;
  // Wrapped around the form's own handler, so each check runs once its command has written.
  for (TButton* button : {form_->Button1, form_->Button2}) {
    const bool ascending = button == form_->Button1;
    button->SetOnClick([&, ascending, command = button->OnClick()](TObject* sender) {
      command(sender);
      ++clicked;
      const std::vector<int> values = test_lines::AsInts(MemoLines());
      const bool right = ascending ? std::is_sorted(values.begin(), values.end())
                                   : std::is_sorted(values.rbegin(), values.rend());
      if (!right || values.size() != 11) ++wrong;
    });
  }
  int deepest = 0;
  MessagePumpProbe probe(nullptr,
                         [&] { deepest = std::max(deepest, Application->HandlerDepth()); });

  for (int k = 0; k < Clicks; ++k) QueueClick(*form_, k % 2 == 0 ? form_->Button1 : form_->Button2);
  while (QWindowSystemInterface::windowSystemEventsQueued() > 0) QCoreApplication::processEvents();

  EXPECT_EQ(clicked, Clicks);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(deepest, TApplication::MaxNestedHandlers);
  EXPECT_EQ(MemoLines(), worked_example::AsLines(worked_example::Ascending()))
      << "the first click's command ends last";
  EXPECT_TRUE(reports_.empty());
}

}  // namespace
