// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "vcl/UnicodeString.h"

namespace {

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

// Both types format into text of exactly the formatted length, however long, and the wide one
// decodes narrow arguments as its narrow constructor does.
TEST(TextFormat, GivesTheWholeFormattedTextInEitherType) {
  const std::string longArgument(10000, 'x');
  const AnsiString narrow = AnsiString::Format("[%s]", longArgument.c_str());
  EXPECT_EQ(narrow, AnsiString(("[" + longArgument + "]").c_str()));
  EXPECT_EQ(narrow.Length(), 10002);

  const UnicodeString wide =
      UnicodeString::Format("%s:%d", AnsiString(UnicodeString(u"排序")).c_str(), 7);
  EXPECT_EQ(wide, UnicodeString(u"排序:7"));
  EXPECT_EQ(UnicodeString::Format("%s", longArgument.c_str()).Length(), 10000);

  EXPECT_EQ(AnsiString::Format("%s", ""), AnsiString(""));
  EXPECT_TRUE(UnicodeString::Format("%s", "").IsEmpty());
}

}  // namespace
