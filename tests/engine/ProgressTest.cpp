#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "engine/Myheapsort.h"
#include "support/CaseName.h"
#include "support/MessagePumpProbe.h"
#include "vcl/StatusBar.h"
#include "vcl/StringList.h"

namespace {

// The text of one report: "phase:count i".
UnicodeString Report(int phase, int count, int i) {
  return UnicodeString::Format("%d:%6d %6d", phase, count, i);
}

// Reports for every phase of a sort of count elements, at the positions i that phase reaches:
// phase 1 runs i = 1 ... count - 1, phase 2 i = 0 ... count - 1, phase 3 i = 0 ... count - 2.
std::vector<UnicodeString> ReportsAt(int count, const std::vector<int>& positions) {
  const int firstOf[] = {1, 0, 0};
  const int endOf[] = {count, count, count - 1};
  std::vector<UnicodeString> reports;
  for (int phase = 1; phase <= 3; ++phase) {
    for (int i : positions) {
      if (i >= firstOf[phase - 1] && i < endOf[phase - 1])
        reports.push_back(Report(phase, count, i));
    }
  }
  return reports;
}

struct ProgressCase {
  const char* name;
  int count;
  std::vector<UnicodeString> reports;
};

class SortProgress : public testing::TestWithParam<ProgressCase> {};

TEST_P(SortProgress, IsReportedAtTheMaskedPositionsWithAPumpAtEachReport) {
  const ProgressCase& c = GetParam();
  std::vector<int> values(static_cast<size_t>(c.count));
  std::iota(values.begin(), values.end(), 0);
  TStatusPanel panel;
  std::vector<UnicodeString> seen;
  {
    MessagePumpProbe probe(&panel);
    ASSERT_EQ(HeapSortArray(values.data(), 4, c.count, nullptr, &panel), 1);
    seen = probe.Seen();
  }
  EXPECT_EQ(seen, c.reports);
  EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend()));
  if (!c.reports.empty()) {
    EXPECT_EQ(panel.Text(), c.reports.back()) << "the last report stays";
  }
}

std::vector<int> PositionsBelow5000() {
  return {0, 256, 512, 768, 1024, 1280, 1536, 1792, 4096, 4352, 4608, 4864};
}

INSTANTIATE_TEST_SUITE_P(
    Counts, SortProgress,
    testing::Values(ProgressCase{"None", 0, {}}, ProgressCase{"One", 1, {Report(2, 1, 0)}},
                    ProgressCase{"Two", 2, {Report(2, 2, 0), Report(3, 2, 0)}},
                    ProgressCase{"Count257",
                                 257,
                                 {u"1:   257    256", u"2:   257      0", u"2:   257    256",
                                  u"3:   257      0"}},
                    ProgressCase{"Count5000", 5000, ReportsAt(5000, PositionsBelow5000())}),
    CaseName());

TEST(SortProgress, Count5000ReportsElevenThenTwelveThenTwelveTimes) {
  EXPECT_EQ(ReportsAt(5000, PositionsBelow5000()).size(), 11u + 12u + 12u);
}

TEST(SortProgress, WithoutAPanelNothingIsShownAndNoMessageIsProcessed) {
  std::vector<int> values(5000);
  std::iota(values.begin(), values.end(), 0);
  MessagePumpProbe probe(nullptr);
  EXPECT_EQ(HeapSortArray(values.data(), 4, 5000, nullptr, nullptr), 1);
  TStringList list;
  for (int k = 0; k < 300; ++k) list.Add(UnicodeString::Format("%d", k));
  EXPECT_EQ(HeapSortList(&list, nullptr, nullptr), 1);
  EXPECT_TRUE(probe.Seen().empty());
  EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend()));
}

TEST(SortProgress, TheListSorterReportsLikeTheArraySorter) {
  TStringList list;
  for (int k = 0; k < 257; ++k) list.Add(UnicodeString::Format("%03d", k % 100));
  TStatusPanel panel;
  MessagePumpProbe probe(&panel);
  EXPECT_EQ(HeapSortList(&list, nullptr, &panel), 1);
  EXPECT_EQ(probe.Seen(), (std::vector<UnicodeString>{u"1:   257    256", u"2:   257      0",
                                                      u"2:   257    256", u"3:   257      0"}));
}

}  // namespace
