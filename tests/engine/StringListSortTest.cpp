// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComparatorSpy.h"
#include "engine/Myheapsort.h"
#include "support/BytesLines.h"
#include "support/CaseName.h"
#include "support/Utf16OrderPairs.h"
#include "support/Utf8Reference.h"
#include "support/WorkedExample.h"
#include "vcl/text/StringList.h"

namespace {

using Exchanges = std::vector<std::pair<int, int>>;

// A string list that records its exchanges and can fail on a chosen one.
class RecordingList : public TStringList {
 public:
  // Copies the given lines into the list in order. The default failAtExchange of 0 never matches,
  // because exchanges are numbered from 1.
  explicit RecordingList(const std::vector<std::u16string>& lines, int failAtExchange = 0)
      : failAt_(failAtExchange) {
    for (const auto& line : lines) Add(UnicodeString(line));
  }

  // Overrides the list's own exchange, so the moves the sorter makes through the list are seen
  // here in the order they are made.
  void Exchange(int index1, int index2) override {
    // The size of the record plus one is the number of the exchange being asked for. The throw
    // comes before both the record and the swap, so a failed exchange changes neither: with
    // failAt_ at 4, three exchanges are recorded and done.
    if (static_cast<int>(exchanges.size()) + 1 == failAt_) throw std::runtime_error("no exchange");
    exchanges.emplace_back(index1, index2);
    TStringList::Exchange(index1, index2);
  }

  // Copies every line out, so that the result can be compared as plain strings after the list has
  // changed.
  std::vector<std::u16string> Lines() const {
    std::vector<std::u16string> lines;
    for (int i = 0; i < Count(); ++i) lines.emplace_back(Strings(i).View());
    return lines;
  }

  Exchanges exchanges;

 private:
  int failAt_;
};

// Counts the call and then hands over to the engine's own comparator, so the number of comparisons
// can be checked without changing the order.
int CountingDefault(TStringList* list, int i, int j) {
  ComparatorCalls::Count();
  return DefaultCompareStrings(list, i, j);
}

// Items read as integers, smaller first.
int CountingAscendingNumbers(TStringList* list, int i, int j) {
  ComparatorCalls::Count();
  // Every line must start with an integer, as std::stoi throws on text it cannot convert.
  const int a = std::stoi(AnsiString(list->Strings(i)).c_str());
  const int b = std::stoi(AnsiString(list->Strings(j)).c_str());
  // Positive when item i is the smaller, which ranks it higher: 3 against 7 gives 1 - 0 = 1, and
  // equal numbers give 0. Taking the sign from two comparisons avoids the overflow that b - a
  // could cause.
  return (b > a) - (b < a);
}

struct WorkedExample {
  const char* name;
  std::vector<std::u16string> lines;
  THeapSortStringsCompare compare;
  // The exact number of comparator calls expected, not an upper limit.
  int comparisons;
  Exchanges exchanges;
  std::vector<std::u16string> result;
};

class ListSortWorkedExample : public testing::TestWithParam<WorkedExample> {
 protected:
  // The call counter is shared by all tests, so without this a case would also count the calls of
  // the one before it.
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

// In TextLines each exchange settles the lower of its two positions. {0, 4} brings "1555" to the
// front and sends "RichEdit1" to 4, from where {4, 7} and {6, 7} move it on to 6. Position 3 has
// no exchange because "8822" is already in place, so eleven lines need only eight.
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

class DefaultCompareStringsOrder : public testing::TestWithParam<utf16_order::Pair> {};

// Reduces a comparator's result to -1, 0 or 1, since only its sign carries meaning and not its
// size.
int Sign(int value) {
  return (value > 0) - (value < 0);
}

// The engine's comparator ranks the text that sorts first higher: its sign is the opposite.
void ExpectRanksOfTwoLines(TStringList& list, int sign) {
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(Sign(DefaultCompareStrings(&list, 0, 1)), -sign);
  EXPECT_EQ(Sign(DefaultCompareStrings(&list, 1, 0)), sign);
  EXPECT_EQ(DefaultCompareStrings(&list, 0, 0), 0);
}

// The pairs as an editor's bytes.
TEST_P(DefaultCompareStringsOrder, OrdersByUnsignedUtf16CodeUnits) {
  const utf16_order::Pair& c = GetParam();
  TStringList list;
  // The last newline ends the second line and must not start a third, which the helper's check for
  // two lines confirms.
  list.SetUtf8Text(std::string(c.a) + "\n" + std::string(c.b) + "\n");
  ExpectRanksOfTwoLines(list, c.sign);
}

INSTANTIATE_TEST_SUITE_P(Pairs, DefaultCompareStringsOrder, testing::ValuesIn(utf16_order::Pairs()),
                         CaseName());

class DefaultCompareLoneSurrogates : public testing::TestWithParam<utf16_order::UnitPair> {};

TEST_P(DefaultCompareLoneSurrogates, OrdersByUnsignedUtf16CodeUnits) {
  const utf16_order::UnitPair& c = GetParam();
  TStringList list;
  // A lone surrogate has no valid UTF-8 form, so these texts are added as UTF-16 units instead of
  // being read from bytes.
  list.Add(UnicodeString(c.a));
  list.Add(UnicodeString(c.b));
  ExpectRanksOfTwoLines(list, c.sign);
}

INSTANTIATE_TEST_SUITE_P(Pairs, DefaultCompareLoneSurrogates,
                         testing::ValuesIn(utf16_order::LoneSurrogatePairs()), CaseName());

// Lines of random pieces, bytes that form no UTF-8 sequence among them, read as an editor's bytes
// by one thread or two, sorted by the engine and written out: the lines in the order of the units
// the reference reads (U+FFFD for each such byte), each with exactly the bytes it came with.
struct BytesSortCase {
  const char* name;
  int lines;
  bool twoThreads;
};

class SortOfLinesAsBytes : public testing::TestWithParam<BytesSortCase> {};

TEST_P(SortOfLinesAsBytes, OrdersAsReplacementsAndKeepsEveryLinesBytes) {
  const std::string text = bytes_lines::RandomText(GetParam().lines, 33);
  TStringList list;
  if (GetParam().twoThreads) {
    list.SetUtf8TextOnTwoThreads(text);
  } else {
    list.SetUtf8Text(text);
  }
  ASSERT_EQ(HeapSortList(&list, nullptr, nullptr), 1);
  const std::vector<std::string> sorted = utf8_reference::Lines(list.Utf8Lines());
  bytes_lines::ExpectSortedPermutation(utf8_reference::Lines(text), sorted);
}

// Each size is read both ways, so a case that fails only with two threads points to the reading
// and not to the sort.
INSTANTIATE_TEST_SUITE_P(Sizes, SortOfLinesAsBytes,
                         testing::Values(BytesSortCase{"FewLines", 400, false},
                                         BytesSortCase{"FewLinesOnTwoThreads", 400, true},
                                         BytesSortCase{"TwoHeaps", 70000, false},
                                         BytesSortCase{"TwoHeapsOnTwoThreads", 70000, true}),
                         CaseName());

// An empty line is a prefix of every other and so comes first, and "B" (0x42) precedes "a" (0x61)
// because code units are compared without regard to case.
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
  // A null list is reported as a failure with 0, while an empty list counts as sorted and gives 1.
  EXPECT_EQ(HeapSortList(nullptr, nullptr, nullptr), 0);
}

// The lines of the TextLines example, so its 30 comparisons and eight exchanges set the failure
// points used below.
const std::vector<std::u16string> Unsorted = {u"RichEdit1", u"5556",    u"1883", u"8822",
                                              u"1555",      u"jusskkf", u"oi",   u"DP",
                                              u"aKKOO",     u"ppp",     u"MM"};

// The calls chosen are the first, one in between and the last of the 30. Even a failure at the
// last leaves the lines as they were, because the sorter finishes comparing before it exchanges
// anything.
TEST(HeapSortList, AFailingComparatorLeavesTheListUntouched) {
  for (int failAt : {1, 11, 30}) {
    ComparatorCalls::Reset();
    ComparatorCalls::throwAtCall = failAt;
    RecordingList list(Unsorted);
    EXPECT_EQ(HeapSortList(&list, CountingDefault, nullptr), 0) << failAt;
    EXPECT_EQ(list.Lines(), Unsorted) << failAt;
  }
}

// Fails at the first, a middle and the last of the eight exchanges. Those already done only
// swapped items, so none is lost or doubled, though the order may be unfinished.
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
