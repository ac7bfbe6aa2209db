// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "engine/Myheapsort.h"
#include "support/CaseName.h"
#include "support/MessagePumpProbe.h"
#include "support/ReportPositions.h"
#include "vcl/StatusBar.h"
#include "vcl/text/StringList.h"

namespace {

// The text of one report: "phase:count i".
UnicodeString Report(int phase, int count, int i) {
  // Widths are minimums that pad with spaces on the left: phase 2, count 257, i 0 gives "2:   257
  // 0", while a count of seven digits simply takes more room.
  return UnicodeString::Format("%d:%6d %6d", phase, count, i);
}

// The reports of one phase of a sort of count elements, at the positions i given.
std::vector<UnicodeString> Reports(int phase, int count, const std::vector<int>& positions) {
  std::vector<UnicodeString> reports;
  for (int i : positions) reports.push_back(Report(phase, count, i));
  return reports;
}

// Phase 1 runs i = 1 ... 4999, phases 2 and 3 start at 0: eleven, twelve and twelve reports.
std::vector<UnicodeString> ReportsOf5000() {
  using namespace report_positions;
  // Position 0 is left out here because the loop of phase 1 begins at 1; the two later phases
  // include it, hence one report more in each.
  std::vector<UnicodeString> reports = Reports(1, Count, FromOne());
  for (int phase : {2, 3}) {
    const std::vector<UnicodeString> more = Reports(phase, Count, FromZero());
    reports.insert(reports.end(), more.begin(), more.end());
  }
  return reports;
}

// The reports are compared whole and in order, so a case fixes the text, the positions and the
// number of reports at once. An empty vector means that the panel must show nothing.
struct ProgressCase {
  const char* name;
  int count;
  std::vector<UnicodeString> reports;
};

class SortProgress : public testing::TestWithParam<ProgressCase> {};

TEST_P(SortProgress, IsReportedAtTheMaskedPositionsWithAPumpAtEachReport) {
  const ProgressCase& c = GetParam();
  // Ascending input is the reverse of what the default comparator produces (largest first), so a
  // sort that moved nothing would fail the order check below for two or more elements.
  std::vector<int> values(static_cast<size_t>(c.count));
  std::iota(values.begin(), values.end(), 0);
  TStatusPanel panel;
  std::vector<UnicodeString> seen;
  {
    // The probe lives just for the sort; its records are copied into seen before the block ends,
    // so the checks after it do not depend on the probe.
    MessagePumpProbe probe(&panel);
    ASSERT_EQ(HeapSortArray(values.data(), 4, c.count, nullptr, &panel), 1);
    seen = probe.Seen();
  }
  EXPECT_EQ(seen, c.reports);
  // Read backwards the values must not decrease, which means that they descend from the front.
  EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend()));
  // With count 0 there is no last report, and back() on an empty vector would be undefined.
  if (!c.reports.empty()) {
    EXPECT_EQ(panel.Text(), c.reports.back()) << "the last report stays";
  }
}

// The small counts pin where the phases start and end. With 257 elements phase 2 still reports at
// i = 256, but phase 3 does not, as it stops before the last element; for the same reason a single
// element gives no phase 3 report at all. Phase 1 starts at 1, so with two elements it passes no
// report position.
INSTANTIATE_TEST_SUITE_P(
    Counts, SortProgress,
    testing::Values(ProgressCase{"None", 0, {}}, ProgressCase{"One", 1, {u"2:     1      0"}},
                    ProgressCase{"Two", 2, {u"2:     2      0", u"3:     2      0"}},
                    ProgressCase{"Count257",
                                 257,
                                 {u"1:   257    256", u"2:   257      0", u"2:   257    256",
                                  u"3:   257      0"}},
                    ProgressCase{"Count5000", 5000, ReportsOf5000()}),
    CaseName());

// Counted from the pumps alone: the positions where i has its low eight bits and bit 11 clear.
TEST(SortProgress, Count5000PumpsElevenThenTwelveThenTwelveTimes) {
  std::vector<int> values(5000);
  std::iota(values.begin(), values.end(), 0);
  TStatusPanel panel;
  MessagePumpProbe probe(&panel);
  ASSERT_EQ(HeapSortArray(values.data(), 4, 5000, nullptr, &panel), 1);
  // Indexed by the phase digit itself, so slot 0 stays unused.
  int pumpsInPhase[4] = {};
  for (const UnicodeString& text : probe.Seen()) {
    // An empty text is mapped to '0', which the assertion below rejects; front() on an empty view
    // would be undefined.
    const char16_t phase = text.IsEmpty() ? u'0' : text.View().front();
    ASSERT_TRUE(phase >= u'1' && phase <= u'3') << AnsiString(text).c_str();
    ++pumpsInPhase[phase - u'0'];
  }
  // From 0 the positions are 0, 256, ... 1792 (eight), then none from 2048 to 4095 where bit 11 is
  // set, then 4096, 4352, 4608 and 4864: twelve. Phase 1 misses position 0 and has eleven.
  EXPECT_EQ(pumpsInPhase[1], 11);
  EXPECT_EQ(pumpsInPhase[2], 12);
  EXPECT_EQ(pumpsInPhase[3], 12);
}

TEST(SortProgress, WithoutAPanelNothingIsShownAndNoMessageIsProcessed) {
  std::vector<int> values(5000);
  std::iota(values.begin(), values.end(), 0);
  MessagePumpProbe probe(nullptr);
  EXPECT_EQ(HeapSortArray(values.data(), 4, 5000, nullptr, nullptr), 1);
  TStringList list;
  // 300 items reach past i = 256, so the list is long enough to hit a report position beyond the
  // start of a phase.
  for (int k = 0; k < 300; ++k) list.Add(UnicodeString::Format("%d", k));
  EXPECT_EQ(HeapSortList(&list, nullptr, nullptr), 1);
  EXPECT_TRUE(probe.Seen().empty());
  EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend()));
}

// The sorts of 2^20 elements ranked by keys, each with its panel; true when the result is sorted.
struct KeyedSortCase {
  const char* name;
  // Failure comes back as false rather than as an assertion inside the function, so the test that
  // calls through this pointer decides what to do with it.
  bool (*sort)(int count, TStatusPanel* panel);
};

bool SortDescendingInts(int count, TStatusPanel* panel) {
  std::vector<int> values(static_cast<size_t>(count));
  std::iota(values.begin(), values.end(), 0);
  return HeapSortArray(values.data(), 4, count, nullptr, panel) == 1 &&
         std::is_sorted(values.rbegin(), values.rend());
}

bool SortTextLines(int count, TStatusPanel* panel) {
  TStringList list;
  std::string text;
  // The remainder repeats texts: 1048576 lines share 9973 values, about 105 lines for each, so the
  // sort meets many ties.
  for (int k = count; k > 0; --k) text += std::to_string(k % 9973) + '\n';
  list.SetUtf8Text(text);
  // The count is checked too, so that the loop below covers exactly the lines put in; the break
  // after the last line must not add an item.
  if (HeapSortList(&list, nullptr, panel) != 1 || list.Count() != count) return false;
  for (int k = 1; k < count; ++k) {
    // Neighbours may be equal, since the texts repeat; a pair in the wrong order is what fails.
    if (list.CompareTexts(k - 1, k) > 0) return false;
  }
  return true;
}

class KeyedSortProgress : public testing::TestWithParam<KeyedSortCase> {};

// With progress shown, the keys of a million elements are read before the first report while the
// window goes on answering: the pump runs before the panel shows anything.
TEST_P(KeyedSortProgress, ReadsTheKeysOfAMillionElementsWhileTheWindowAnswers) {
  constexpr int Count = 1 << 20;
  TStatusPanel panel;
  MessagePumpProbe probe(&panel);
  ASSERT_TRUE(GetParam().sort(Count, &panel));
  ASSERT_FALSE(probe.Seen().empty());
  EXPECT_TRUE(probe.Seen().front().IsEmpty()) << "no pump before the first report";
  // A count wider than its six columns widens its field; the position is still padded.
  EXPECT_NE(std::find(probe.Seen().begin(), probe.Seen().end(), UnicodeString(u"1:1048576    256")),
            probe.Seen().end());
  EXPECT_EQ(panel.Text(), UnicodeString(u"3:1048576 1046272"));
}

INSTANTIATE_TEST_SUITE_P(Sorters, KeyedSortProgress,
                         testing::Values(KeyedSortCase{"ArrayOfInts", SortDescendingInts},
                                         KeyedSortCase{"ListOfTexts", SortTextLines}),
                         CaseName());

TEST(SortProgress, TheListSorterReportsLikeTheArraySorter) {
  TStringList list;
  // The 257 lines hold 100 different texts, 000 to 056 three times and the others twice. The
  // expected reports equal those of the array case with 257 elements, because they depend on the
  // count and not on the contents.
  for (int k = 0; k < 257; ++k) list.Add(UnicodeString::Format("%03d", k % 100));
  TStatusPanel panel;
  MessagePumpProbe probe(&panel);
  EXPECT_EQ(HeapSortList(&list, nullptr, &panel), 1);
  EXPECT_EQ(probe.Seen(), (std::vector<UnicodeString>{u"1:   257    256", u"2:   257      0",
                                                      u"2:   257    256", u"3:   257      0"}));
}

}  // namespace
