// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/CaseName.h"
#include "support/Utf16OrderPairs.h"
#include "vcl/Exception.h"
#include "vcl/text/StringList.h"

namespace {

std::vector<UnicodeString> Items(const TStringList& list) {
  std::vector<UnicodeString> items;
  for (int i = 0; i < list.Count(); ++i) items.push_back(list.Strings(i));
  return items;
}

struct SplitCase {
  const char* name;
  std::u16string text;
  std::vector<UnicodeString> lines;
};

class SetTextSplits : public testing::TestWithParam<SplitCase> {};

TEST_P(SetTextSplits, AtEveryKindOfBreak) {
  TStringList list;
  list.Add(u"old");
  list.SetText(UnicodeString(GetParam().text));
  EXPECT_EQ(Items(list), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, SetTextSplits,
    testing::Values(SplitCase{"Empty", u"", {}}, SplitCase{"NoBreak", u"a", {u"a"}},
                    SplitCase{"FinalBreakAddsNoItem", u"a\r\nb\r\n", {u"a", u"b"}},
                    SplitCase{"LoneCrAndLoneLf", u"a\rb\nc", {u"a", u"b", u"c"}},
                    SplitCase{"EmptyLineInside", u"a\n\nb", {u"a", u"", u"b"}},
                    SplitCase{"OnlyABreak", u"\r\n", {u""}},
                    SplitCase{"LfThenCrIsTwoBreaks", u"a\n\rb", {u"a", u"", u"b"}},
                    SplitCase{"CrThenCrLf", u"a\r\r\nb", {u"a", u"", u"b"}},
                    SplitCase{"EmbeddedNulKept",
                              std::u16string(u"a\0b", 3),
                              {UnicodeString(std::u16string_view(u"a\0b", 3))}}),
    CaseName());

TEST(StringListText, FollowsEveryLineWithCrLf) {
  TStringList list;
  EXPECT_EQ(list.Text(), UnicodeString(u""));
  list.Add(u"x");
  list.Add(u"");
  list.Add(u"排序");
  EXPECT_EQ(list.Text(), UnicodeString(u"x\r\n\r\n排序\r\n"));

  TStringList copy;
  copy.SetText(list.Text());
  EXPECT_EQ(Items(copy), Items(list));
}

TEST(StringListExchange, SwapsTextAndObject) {
  TObject first;
  TObject second;
  TStringList list;
  list.AddObject(u"a", &first);
  list.Add(u"b");
  list.AddObject(u"c", &second);

  list.Exchange(0, 2);
  EXPECT_EQ(Items(list), (std::vector<UnicodeString>{u"c", u"b", u"a"}));
  EXPECT_EQ(list.Objects(0), &second);
  EXPECT_EQ(list.Objects(2), &first);
  list.Exchange(1, 1);
  EXPECT_EQ(list.Strings(1), UnicodeString(u"b"));
}

TEST(StringListObjects, AreThereOnceOneIsAttached) {
  TObject object;
  TStringList list;
  list.Add(u"a");
  list.AddObject(u"b", nullptr);
  EXPECT_FALSE(list.HasObjects());
  list.AddObject(u"c", &object);
  EXPECT_TRUE(list.HasObjects());
  list.Exchange(0, 2);
  EXPECT_TRUE(list.HasObjects());
}

TEST(StringListExchange, RaisesOutsideTheListAndChangesNothing) {
  TStringList list;
  list.Add(u"a");
  list.Add(u"b");
  const std::pair<int, int> outside[] = {{-1, 0}, {0, 2}, {2, 0}, {0, -1}};
  for (const auto& [i, j] : outside) {
    EXPECT_THROW(list.Exchange(i, j), Exception) << i << ", " << j;
  }
  EXPECT_EQ(Items(list), (std::vector<UnicodeString>{u"a", u"b"}));
  EXPECT_THROW(list.Strings(2), Exception);
  EXPECT_THROW(list.Objects(-1), Exception);
}

// Gathered in two pieces, as the sorter gathers between its reports; nothing changes before the
// gathered items are taken, and then the list reads as the order says, its bytes read in place.
TEST(StringListGather, RearrangesByTheOrderOnceTaken) {
  TStringList list;
  for (const char16_t* line : {u"d", u"a", u"\u00e9c", u"", u"b"}) list.Add(line);
  const std::vector<int> order = {3, 1, 4, 2, 0};
  std::vector<TStringList::Item> room(order.size());
  list.GatherItems(order, 0, 2, room);
  list.GatherItems(order, 2, 99, room);  // an end past the list stops at its end
  EXPECT_EQ(Items(list), (std::vector<UnicodeString>{u"d", u"a", u"\u00e9c", u"", u"b"}));
  list.TakeGatheredItems(room);
  EXPECT_EQ(Items(list), (std::vector<UnicodeString>{u"", u"a", u"b", u"\u00e9c", u"d"}));
  EXPECT_EQ(list.Utf8View(3),
            "\xc3\xa9"
            "c");
  EXPECT_GT(list.CompareTexts(3, 4), 0);
}

// What cannot be gathered raises and leaves the list as it was: objects attached, an order or a
// room of another length, an index outside the list.
TEST(StringListGather, RaisesForWhatCannotBeGathered) {
  TStringList list;
  list.Add(u"a");
  list.Add(u"b");
  std::vector<TStringList::Item> room(2);
  std::vector<TStringList::Item> shortRoom(1);
  EXPECT_THROW(list.GatherItems(std::vector<int>{1}, 0, 1, room), Exception);
  EXPECT_THROW(list.GatherItems(std::vector<int>{1, 0}, 0, 2, shortRoom), Exception);
  EXPECT_THROW(list.TakeGatheredItems(shortRoom), Exception);
  for (int outside : {-1, 2}) {
    EXPECT_THROW(list.GatherItems(std::vector<int>{0, outside}, 0, 2, room), Exception) << outside;
  }
  TObject object;
  TStringList withObject;
  withObject.AddObject(u"a", &object);
  withObject.Add(u"b");
  EXPECT_THROW(withObject.GatherItems(std::vector<int>{1, 0}, 0, 2, room), Exception);
  EXPECT_THROW(withObject.TakeGatheredItems(room), Exception);
  EXPECT_EQ(Items(list), (std::vector<UnicodeString>{u"a", u"b"}));
  EXPECT_EQ(Items(withObject), (std::vector<UnicodeString>{u"a", u"b"}));
}

int Sign(int value) {
  return (value > 0) - (value < 0);
}

// Every pair of items compared both ways, against the sign of a plain comparison of their code
// units (char16_t is unsigned, and a string that ends first is smaller).
void ExpectCompareTextsAgreesWithTheTexts(const TStringList& list, const char* after) {
  for (int i = 0; i < list.Count(); ++i) {
    for (int j = 0; j < list.Count(); ++j) {
      const std::u16string a(list.Strings(i).View());
      const std::u16string b(list.Strings(j).View());
      ASSERT_EQ(Sign(list.CompareTexts(i, j)), Sign(a.compare(b)))
          << after << ": " << i << ", " << j;
    }
  }
}

// CompareTexts reads each item's bytes where the list keeps them, by offset; each change must
// leave every item pointing at its own text.
TEST(StringListCompareTexts, AgreesWithTheTextsAfterEveryChange) {
  TObject object;
  TStringList list;
  list.Add(u"pear");
  list.AddObject(u"apple", &object);
  list.Add(u"pea");
  list.Add(u"");
  ExpectCompareTextsAgreesWithTheTexts(list, "Add");
  list.Exchange(0, 1);
  list.Exchange(2, 3);
  list.Exchange(3, 0);
  ExpectCompareTextsAgreesWithTheTexts(list, "Exchange");
  list.Clear();
  list.Add(u"b");
  list.Add(u"a");
  ExpectCompareTextsAgreesWithTheTexts(list, "Clear, Add");
  list.SetText(u"zz\r\nza\r\nz\r\n");
  ExpectCompareTextsAgreesWithTheTexts(list, "SetText");
  EXPECT_THROW(list.CompareTexts(0, 3), Exception);
  EXPECT_THROW(list.CompareTexts(-1, 0), Exception);
}

// Short texts over a few units that sit at the edges of the comparison: NUL, units with the top
// bit set, surrogates, and letters, so that keys tie often and texts end inside and past them.
TEST(StringListCompareTexts, AgreesWithAPlainCodeUnitCompareOnRandomTexts) {
  const char16_t units[] = {0, u'a', u'b', 0x00FF, 0x0100, 0x7FFF, 0x8000, 0xD83D, 0xDE00, 0xFFFF};
  std::mt19937 random(2024);
  std::uniform_int_distribution<size_t> pick(0, std::size(units) - 1);
  std::uniform_int_distribution<size_t> length(0, 13);
  // Mostly 'a', so that keys and long prefixes tie often.
  const auto draw = [&] { return random() % 3 == 0 ? units[pick(random)] : u'a'; };
  TStringList list;
  for (int k = 0; k < 300; ++k) {
    std::u16string text(length(random), u'a');
    for (char16_t& c : text) c = draw();
    list.Add(UnicodeString(text));
  }
  ExpectCompareTextsAgreesWithTheTexts(list, "random texts");
}

using namespace std::string_view_literals;

// Lines given as bytes read as UTF-8 proper: a byte that forms no sequence as U+FFFD, each byte
// of a surrogate's three (alone or as a pair, CESU-8) included. They are kept in the form the layer
// writes for what they read as, and each keeps the bytes it came with for the write-back.
TEST(StringListUtf8Text, ReadsBytesThatFormNoSequenceAsReplacementsAndKeepsThem) {
  TStringList list;
  list.Add(u"old");
  const std::string_view given[] = {"\xC0\xAF", "\xED\xA0\xBD\xED\xB8\x80", "a\0b"sv,
                                    "\xED\xA0\xBD", "\U0001F600"};
  list.SetUtf8Text("\xC0\xAF\r\n\xED\xA0\xBD\xED\xB8\x80\ra\0b\n\xED\xA0\xBD\n\U0001F600"sv);
  const std::vector<UnicodeString> lines{u"\uFFFD\uFFFD", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD",
                                         UnicodeString(std::u16string_view(u"a\0b", 3)),
                                         u"\uFFFD\uFFFD\uFFFD", u"\U0001F600"};
  EXPECT_EQ(Items(list), lines);
  const std::string_view canonical[] = {"\uFFFD\uFFFD", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD",
                                        "a\0b"sv, "\uFFFD\uFFFD\uFFFD", "\U0001F600"};
  ASSERT_EQ(list.Count(), 5);
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list.Utf8View(i), canonical[i]) << i;
    EXPECT_EQ(list.GivenBytes(i), given[i]) << i;
  }
  EXPECT_EQ(list.Utf8Lines(),
            "\xC0\xAF\n\xED\xA0\xBD\xED\xB8\x80\na\0b\n\xED\xA0\xBD\n\U0001F600\n"sv);
  EXPECT_EQ(
      list.Text().View(),
      u"\uFFFD\uFFFD\r\n\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\r\na\0b\r\n\uFFFD\uFFFD\uFFFD\r\n"
      u"\U0001F600\r\n"sv);
  EXPECT_THROW(list.GivenBytes(5), Exception);
  // Rearranged, each item takes the bytes it came with along.
  list.Exchange(0, 3);
  EXPECT_EQ(list.GivenBytes(0), given[3]);
  EXPECT_EQ(list.GivenBytes(3), given[0]);
  EXPECT_EQ(list.Utf8View(3), canonical[0]);
}

// A lone surrogate given as UTF-16 is a unit like any other: it comes back as that unit, and
// Utf8Lines writes it as the layer does.
TEST(StringListUtf8Text, KeepsALoneSurrogateGivenAsUtf16) {
  const std::u16string_view lone = u"\xD83D";
  const std::u16string_view lowThenA =
      u"x\xDC00"
      u"a";
  TStringList list;
  list.Add(UnicodeString(lone));
  list.SetText(UnicodeString(std::u16string(lone) + u"\r\n" + std::u16string(lowThenA)));
  list.Add(UnicodeString(lowThenA));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Strings(0).View(), lone);
  EXPECT_EQ(list.Strings(1).View(), lowThenA);
  EXPECT_EQ(list.Strings(2).View(), lowThenA);
  EXPECT_EQ(list.Text().View(), std::u16string(lone) + u"\r\n" + std::u16string(lowThenA) +
                                    u"\r\n" + std::u16string(lowThenA) + u"\r\n");
  EXPECT_EQ(list.GivenBytes(0), "\xED\xA0\xBD");
  EXPECT_EQ(list.Utf8Lines(),
            "\xED\xA0\xBD\nx\xED\xB0\x80"
            "a\nx\xED\xB0\x80"
            "a\n");
}

class CompareTextsInUtf16Order : public testing::TestWithParam<utf16_order::Pair> {};

// Each pair alone and behind a common prefix longer than a sort key, both ways round; keys that
// differ must agree.
TEST_P(CompareTextsInUtf16Order, AtTheBoundaryCharacters) {
  const utf16_order::Pair& c = GetParam();
  for (const std::string_view prefix : {""sv, "0123456789abc"sv}) {
    TStringList list;
    list.SetUtf8Text(std::string(prefix) + std::string(c.a) + "\n" + std::string(prefix) +
                     std::string(c.b) + "\n");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(Sign(list.CompareTexts(0, 1)), c.sign) << "after \"" << prefix << '"';
    EXPECT_EQ(Sign(list.CompareTexts(1, 0)), -c.sign) << "after \"" << prefix << '"';
    const std::uint64_t keyA = list.SortKey(0);
    const std::uint64_t keyB = list.SortKey(1);
    if (keyA != keyB) {
      EXPECT_EQ(Sign((keyA > keyB) - (keyA < keyB)), c.sign) << "keys after \"" << prefix << '"';
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, CompareTextsInUtf16Order, testing::ValuesIn(utf16_order::Pairs()),
                         CaseName());

class CompareLoneSurrogatesInUtf16Order : public testing::TestWithParam<utf16_order::UnitPair> {};

// Given as UTF-16, a lone surrogate orders as its unit, alone and behind a prefix longer than a
// sort key, both ways round; keys that differ must agree.
TEST_P(CompareLoneSurrogatesInUtf16Order, AsTheirUnits) {
  const utf16_order::UnitPair& c = GetParam();
  for (const std::u16string_view prefix : {u""sv, u"0123456789abc"sv}) {
    TStringList list;
    list.Add(UnicodeString(std::u16string(prefix) + std::u16string(c.a)));
    list.Add(UnicodeString(std::u16string(prefix) + std::u16string(c.b)));
    EXPECT_EQ(Sign(list.CompareTexts(0, 1)), c.sign) << "after " << prefix.size() << " units";
    EXPECT_EQ(Sign(list.CompareTexts(1, 0)), -c.sign) << "after " << prefix.size() << " units";
    const std::uint64_t keyA = list.SortKey(0);
    const std::uint64_t keyB = list.SortKey(1);
    if (keyA != keyB) {
      EXPECT_EQ(Sign((keyA > keyB) - (keyA < keyB)), c.sign) << "keys after " << prefix.size();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, CompareLoneSurrogatesInUtf16Order,
                         testing::ValuesIn(utf16_order::LoneSurrogatePairs()), CaseName());

}  // namespace

namespace {

// Texts whose middle, where the two threads' halves meet, falls at each kind of place.
struct HalvesCase {
  const char* name;
  std::string text;
};

class Utf8TextOnTwoThreads : public testing::TestWithParam<HalvesCase> {};

// Read on two threads, a text gives the list one thread gives: the same lines, byte for byte.
TEST_P(Utf8TextOnTwoThreads, GivesTheListOneThreadGives) {
  const std::string& text = GetParam().text;
  TStringList oneThread;
  oneThread.SetUtf8Text(text);
  TStringList twoThreads;
  twoThreads.Add(u"old");
  twoThreads.SetUtf8TextOnTwoThreads(text);
  ASSERT_EQ(twoThreads.Count(), oneThread.Count());
  for (int i = 0; i < oneThread.Count(); ++i) {
    EXPECT_EQ(twoThreads.Utf8View(i), oneThread.Utf8View(i)) << "line " << i;
    EXPECT_EQ(twoThreads.GivenBytes(i), oneThread.GivenBytes(i)) << "line " << i;
    EXPECT_EQ(twoThreads.SortKey(i), oneThread.SortKey(i)) << "line " << i;
  }
  EXPECT_EQ(twoThreads.Utf8Lines(), oneThread.Utf8Lines());
  // The list goes on growing as any other.
  twoThreads.Add(u"added");
  EXPECT_EQ(twoThreads.Strings(twoThreads.Count() - 1), UnicodeString(u"added"));
}

INSTANTIATE_TEST_SUITE_P(
    Halves, Utf8TextOnTwoThreads,
    testing::Values(HalvesCase{"Empty", ""}, HalvesCase{"OneLine", "one"},
                    HalvesCase{"OneLineAndBreak", "one\n"},
                    HalvesCase{"OnlyBreaks", "\n\r\n\r\r\n"},
                    HalvesCase{"MiddleJustBeforeABreak", "abcdef\ngh\n"},
                    HalvesCase{"MiddleJustAfterABreak", "abcd\nefgh\n"},
                    HalvesCase{"MiddleOnABreak", "abcd\nefg\n"},
                    HalvesCase{"MiddleOnTheLfOfCrLf", "abcd\r\nefg\r\n"},
                    HalvesCase{"MiddleOnTheCrOfCrLf", "abcde\r\nfg\r\n"},
                    HalvesCase{"MiddleOnALoneCr", "abcd\refgh"},
                    HalvesCase{"MiddleInsideAMultiByteSequence",
                               "ab\xE4\xB8\xAD\xE6\x96\x87\n\xF0\x9F\x98\x80\n"},
                    HalvesCase{"SecondHalfEmpty", "a\nbcdefghijklmnop"},
                    HalvesCase{"EmptyLinesAtTheMiddle", "ab\n\n\n\ncd\n"},
                    HalvesCase{"StrayBytesGrowPastTheirHalf", "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\nz\n"},
                    HalvesCase{"SurrogatesInTheSecondHalf", "abcdef\n\xED\xA0\xBD\xED\xB8\x80\n"},
                    HalvesCase{"KeptBytesInBothHalves",
                               "\xC0\xAF\n\xED\xA0\x80z\nab\xF0\x9F\n\x80\n"}),
    CaseName());

}  // namespace
