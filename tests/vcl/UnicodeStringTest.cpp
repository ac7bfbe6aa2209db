#include <gtest/gtest.h>

#include "vcl/UnicodeString.h"

namespace {

TEST(UnicodeString, CopiesShareOneBuffer) {
  const UnicodeString original(u"shared text");
  const UnicodeString copy = original;  // NOLINT(performance-unnecessary-copy-initialization)
  EXPECT_EQ(copy.ToQString().constData(), original.ToQString().constData());
}

TEST(UnicodeString, ViewKeepsEmbeddedNuls) {
  const UnicodeString text(std::u16string_view(u"a\0b", 3));
  EXPECT_EQ(text.Length(), 3);
  EXPECT_EQ(text.View(), std::u16string_view(u"a\0b", 3));
  EXPECT_TRUE(UnicodeString().View().empty());
}

TEST(UnicodeString, ConvertsToAndFromNarrowText) {
  const UnicodeString wide(u"Integer排序");
  const AnsiString narrow(wide);
  EXPECT_EQ(UnicodeString(narrow), wide);
}

TEST(TextFormat, IsPrintfFormatting) {
  EXPECT_EQ(AnsiString::Format("%d:%6d %6d", 2, 1, 0), AnsiString("2:     1      0"));
  EXPECT_EQ(AnsiString::Format("%d:%6d %6d", 1, 1234567, 8), AnsiString("1:1234567      8"));
  EXPECT_EQ(UnicodeString::Format("%i", -2147483647 - 1), UnicodeString(u"-2147483648"));
  EXPECT_EQ(UnicodeString::Format("%hd", static_cast<short>(-25536)), UnicodeString(u"-25536"));
  EXPECT_EQ(AnsiString::Format("%s", ""), AnsiString(""));
}

}  // namespace
