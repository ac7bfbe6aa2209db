// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComparatorSpy.h"
#include "engine/Myheapsort.h"
#include "support/CaseName.h"
#include "support/WorkedExample.h"
#include "vcl/text/StringList.h"

namespace {

using Exchanges = std::vector<std::pair<int, int>>;

// A string list that records its exchanges and can fail on a chosen one.
class RecordingList : public TStringList {
 public:
  explicit RecordingList(const std::vector<std::u16string>& lines, int failAtExchange = 0)
      : failAt_(failAtExchange) {
    for (const auto& line : lines) Add(UnicodeString(line));
  }

  void Exchange(int index1, int index2) override {
    if (static_cast<int>(exchanges.size()) + 1 == failAt_) throw std::runtime_error("no exchange");
    exchanges.emplace_back(index1, index2);
    TStringList::Exchange(index1, index2);
  }

  std::vector<std::u16string> Lines() const {
    std::vector<std::u16string> lines;
    for (int i = 0; i < Count(); ++i) lines.emplace_back(Strings(i).View());
    return lines;
  }

  Exchanges exchanges;

 private:
  int failAt_;
};

int CountingDefault(TStringList* list, int i, int j) {
  ComparatorCalls::Count();
  return DefaultCompareStrings(list, i, j);
}

// Items read as integers, smaller first.
int CountingAscendingNumbers(TStringList* list, int i, int j) {
  ComparatorCalls::Count();
  const int a = std::stoi(AnsiString(list->Strings(i)).c_str());
  const int b = std::stoi(AnsiString(list->Strings(j)).c_str());
  return (b > a) - (b < a);
}

struct WorkedExample {
  const char* name;
  std::vector<std::u16string> lines;
  THeapSortStringsCompare compare;
  int comparisons;
  Exchanges exchanges;
  std::vector<std::u16string> result;
};

class ListSortWorkedExample : public testing::TestWithParam<WorkedExample> {
 protected:
  void SetUp() override { ComparatorCalls::Reset(); }
};

// What the list and the comparator see: how many comparisons, which exchanges in which order,
// and the lines that result.
TEST_P(ListSortWorkedExample, ComparesExchangesAndEndsInOrder) {
  const WorkedExample& example = GetParam();
  RecordingList list(example.lines);
  ASSERT_EQ(HeapSortList(&list, example.compare, nullptr), 1);

  EXPECT_EQ(ComparatorCalls::calls, example.comparisons);
  EXPECT_EQ(list.exchanges, example.exchanges);
  EXPECT_EQ(list.Lines(), example.result);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ListSortWorkedExample,
    testing::Values(
        WorkedExample{"TextLines",
                      {u"RichEdit1", u"5556", u"1883", u"8822", u"1555", u"jusskkf", u"oi", u"DP",
                       u"aKKOO", u"ppp", u"MM"},
                      CountingDefault,
                      30,
                      {{0, 4}, {1, 2}, {4, 7}, {5, 10}, {6, 7}, {7, 8}, {8, 10}, {9, 10}},
                      {u"1555", u"1883", u"5556", u"8822", u"DP", u"MM", u"RichEdit1", u"aKKOO",
                       u"jusskkf", u"oi", u"ppp"}},
        // The integer example of the array sorter; both sorters share their phases, so this
        // also pins the array sorter's exchange sequence.
        WorkedExample{"Numbers", worked_example::AsLines(worked_example::Values()),
                      CountingAscendingNumbers, worked_example::Comparisons,
                      worked_example::Exchanges(),
                      worked_example::AsLines(worked_example::Ascending())}),
    CaseName());

// Pairs in ascending code-unit order: the first text sorts before the second.
TEST(DefaultCompareStrings, OrdersByUnsignedUtf16CodeUnits) {
  const std::pair<std::u16string, std::u16string> ascending[] = {
      {u"", u"a"},
      {u"1", u"A"},
      {u"Z", u"a"},
      {u"ab", u"abc"},
      {u"\u00e9", u"\u6392"},
      {u"\U0001F600", u"\uFFFD"},  // a surrogate pair sorts by its units, not its code point
      {std::u16string(u"a\0b", 3), std::u16string(u"a\0c", 3)},
      {u"a", std::u16string(u"a\0", 2)},
      // The list decides most comparisons by a key of each text's first eight bytes as it keeps
      // them (UTF-8), zero-padded, and compares the rest eight bytes at a time.
      {std::u16string(u"ab\0", 3), std::u16string(u"ab\0\0", 4)},
      {std::u16string(u"abc\0", 4), std::u16string(u"abc\0\0", 5)},
      {std::u16string(u"\0\0\0\0", 4), u"\1"},
      {u"abc", u"abcd"},
      {u"abcd", u"abcde"},
      {u"abcde", u"abcdf"},
      {u"\uFFFFbcd", u"\uFFFFbcde"},
      {u"abcd\u00FFzz", u"abcd\u0100aa"},  // the units differ in both bytes, in opposite ways
      {u"abcdefg\u8000", u"abcdefg\uFFFF"},
      {u"abcdefgh", std::u16string(u"abcdefgh\0", 9)},
      {u"abcdefghijk", u"abcdefghijl"},
      {u"abcd\U0001F600", u"abcd\uFFFD"},
      {u"\u8000", u"\uFFFF"},
      {u"\u7FFF", u"\u8000"},
  };
  for (const auto& [smaller, larger] : ascending) {
    TStringList list;
    list.Add(UnicodeString(smaller));
    list.Add(UnicodeString(larger));
    EXPECT_GT(DefaultCompareStrings(&list, 0, 1), 0) << "item 1 must not outrank item 0";
    EXPECT_LT(DefaultCompareStrings(&list, 1, 0), 0) << "item 0 must outrank item 1";
    EXPECT_EQ(DefaultCompareStrings(&list, 0, 0), 0);
  }
}

TEST(HeapSortList, EmptyLineSortsFirstAndTiesStayCorrect) {
  RecordingList list({u"b", u"", u"a", u"b", u"", u"B"});
  EXPECT_EQ(HeapSortList(&list, nullptr, nullptr), 1);
  EXPECT_EQ(list.Lines(), (std::vector<std::u16string>{u"", u"", u"B", u"a", u"b", u"b"}));
}

TEST(HeapSortList, NoItemOrOneItemIsNeverComparedNorExchanged) {
  ComparatorCalls::Reset();
  for (const auto& lines : {std::vector<std::u16string>{}, std::vector<std::u16string>{u"x"}}) {
    RecordingList list(lines);
    EXPECT_EQ(HeapSortList(&list, CountingDefault, nullptr), 1);
    EXPECT_TRUE(list.exchanges.empty());
    EXPECT_EQ(list.Lines(), lines);
  }
  EXPECT_EQ(ComparatorCalls::calls, 0);
  EXPECT_EQ(HeapSortList(nullptr, nullptr, nullptr), 0);
}

const std::vector<std::u16string> Unsorted = {u"RichEdit1", u"5556",    u"1883", u"8822",
                                              u"1555",      u"jusskkf", u"oi",   u"DP",
                                              u"aKKOO",     u"ppp",     u"MM"};

TEST(HeapSortList, AFailingComparatorLeavesTheListUntouched) {
  for (int failAt : {1, 11, 30}) {
    ComparatorCalls::Reset();
    ComparatorCalls::throwAtCall = failAt;
    RecordingList list(Unsorted);
    EXPECT_EQ(HeapSortList(&list, CountingDefault, nullptr), 0) << failAt;
    EXPECT_EQ(list.Lines(), Unsorted) << failAt;
  }
}

TEST(HeapSortList, AFailingExchangeLeavesAPermutationOfTheItems) {
  for (int failAt : {1, 4, 8}) {
    RecordingList list(Unsorted, failAt);
    EXPECT_EQ(HeapSortList(&list, nullptr, nullptr), 0) << failAt;
    std::vector<std::u16string> lines = list.Lines();
    EXPECT_TRUE(std::is_permutation(lines.begin(), lines.end(), Unsorted.begin(), Unsorted.end()));
    EXPECT_EQ(list.exchanges.size(), static_cast<size_t>(failAt - 1));
  }
}

}  // namespace
