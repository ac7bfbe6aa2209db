/*
 * Checks how a string list splits a text into items, joins them again with breaks, and swaps items
 * together with their objects. The splitting cases share one parameterized test, which fills a
 * list from each text and compares the items. The other tests build small lists by hand. Items
 * turns a list into a vector, so that whole contents can be compared, also after a call that must
 * have changed nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CaseName.h"
#include "vcl/Exception.h"
#include "vcl/StringList.h"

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
  // This item must be gone afterwards: SetText replaces the contents, even when the new text is
  // empty.
  list.Add(u"old");
  list.SetText(UnicodeString(GetParam().text));
  EXPECT_EQ(Items(list), GetParam().lines);
}

// In "a\r\r\nb" the first CR stands alone and the second joins the LF, so two breaks leave one
// empty item between a and b.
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
  // The round trip keeps the count because the final CR LF adds no item, while the empty middle
  // item survives as a break of its own.
  copy.SetText(list.Text());
  EXPECT_EQ(Items(copy), Items(list));
}

TEST(StringListExchange, SwapsTextAndObject) {
  TObject first;
  TObject second;
  TStringList list;
  // The objects are declared before the list and so outlive it; the checks below compare their
  // addresses.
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

TEST(StringListExchange, RaisesOutsideTheListAndChangesNothing) {
  TStringList list;
  list.Add(u"a");
  list.Add(u"b");
  // Valid indexes are 0 and 1. Each pair has one bad index, in either position, so both must be
  // checked before anything moves.
  const std::pair<int, int> outside[] = {{-1, 0}, {0, 2}, {2, 0}, {0, -1}};
  for (const auto& [i, j] : outside) {
    EXPECT_THROW(list.Exchange(i, j), Exception) << i << ", " << j;
  }
  EXPECT_EQ(Items(list), (std::vector<UnicodeString>{u"a", u"b"}));
  EXPECT_THROW(list.Strings(2), Exception);
  EXPECT_THROW(list.Objects(-1), Exception);
}

}  // namespace
