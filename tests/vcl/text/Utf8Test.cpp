// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <string_view>

#include "support/CaseName.h"
#include "vcl/text/Utf8.h"

namespace {

std::u16string Decode(std::string_view bytes) {
  std::u16string units(bytes.size(), u'\0');
  units.resize(static_cast<size_t>(DecodeUtf8(bytes, units.data()) - units.data()));
  return units;
}

std::string Encode(std::u16string_view units) {
  std::string bytes;
  AppendUtf8(units, bytes);
  return bytes;
}

TEST(Utf8, EncodesAsUtf8AndLoneSurrogatesAsTheirOwnThreeBytes) {
  const std::pair<std::u16string, std::string> cases[] = {
      {u"", ""},
      {std::u16string(u"a\0", 2), std::string("a\0", 2)},
      {u"\u00E9", "\xC3\xA9"},
      {u"\u6392", "\xE6\x8E\x92"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\U00100000\U0010FFFF", "\xF4\x80\x80\x80\xF4\x8F\xBF\xBF"},  // the last lead byte
      {std::u16string(1, u'\xD800'), "\xED\xA0\x80"},
      {std::u16string(u"\xDFFFz", 2), "\xED\xBF\xBFz"},
      {std::u16string(u"\xD83D\xD83D\xDE00", 3), "\xED\xA0\xBD\xF0\x9F\x98\x80"},
  };
  for (const auto& [units, bytes] : cases) {
    EXPECT_EQ(Encode(units), bytes);
    EXPECT_EQ(Decode(bytes), units);
    EXPECT_EQ(Utf16Length(bytes), units.size());
  }
}

TEST(Utf8, ReadsEveryByteThatFormsNoSequenceAsOneReplacementCharacter) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"\x80", u"\uFFFD"},                                // a continuation alone
      {"\xC3", u"\uFFFD"},                                // cut short at the end
      {"\xE6\x8Ez", u"\uFFFD\uFFFDz"},                    // cut short before another character
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xFF", u"\uFFFD"},
  };
  for (const auto& [bytes, units] : cases) {
    EXPECT_EQ(Decode(bytes), units);
    EXPECT_EQ(Utf16Length(bytes), units.size());
  }
}

// The ASCII runs go several units at a time: every position of a non-ASCII character around
// them must come out as Qt's own UTF-8 conversion has it.
TEST(Utf8, AgreesWithQtAtEveryOffsetOfAnAsciiRun) {
  for (const std::u16string other : {u"\u00E9", u"\u6392", u"\U0001F600"}) {
    for (size_t before = 0; before <= 17; ++before) {
      const std::u16string units =
          std::u16string(before, u'a') + other + std::u16string(17 - before, u'z');
      const QByteArray expected = QString::fromStdU16String(units).toUtf8();
      const std::string bytes = Encode(units);
      ASSERT_EQ(bytes, expected.toStdString()) << before;
      ASSERT_EQ(Decode(bytes), units) << before;
    }
  }
}

// The same around a byte that forms no sequence, which no continuation byte follows: every
// reader of bytes must see it wherever it falls in a run of ASCII.
TEST(Utf8, ReadsAByteThatFormsNoSequenceAsReplacementAtEveryOffsetOfAnAsciiRun) {
  for (const std::string_view bad : {"\x80", "\xC3", "\xFF"}) {
    for (size_t before = 0; before <= 17; ++before) {
      SCOPED_TRACE(testing::Message() << before << " bytes before");
      const std::string ascii = std::string(before, 'a');
      const std::string after(17 - before, 'z');
      const std::string bytes = ascii + std::string(bad) + after;
      const std::u16string units =
          std::u16string(before, u'a') + u"\uFFFD" + std::u16string(after.size(), u'z');
      ASSERT_EQ(Decode(bytes), units);
      ASSERT_EQ(Utf16Length(bytes), units.size());
      std::string canonical;
      AppendCanonicalUtf8(bytes, canonical);
      ASSERT_EQ(canonical, ascii + "\uFFFD" + after);
    }
  }
}

// Bytes from outside the layer and their canonical form, read as UTF-8 proper: every byte that
// forms no sequence, a surrogate's three included, becomes U+FFFD; the rest stays as it was.
struct CanonicalCase {
  const char* name;
  std::string_view bytes;
  std::string_view canonical;
};

class CanonicalUtf8 : public testing::TestWithParam<CanonicalCase> {};

TEST_P(CanonicalUtf8, ReplacesEachByteThatFormsNoSequence) {
  std::string canonical = "kept";
  AppendCanonicalUtf8(GetParam().bytes, canonical);
  EXPECT_EQ(canonical, "kept" + std::string(GetParam().canonical));
  EXPECT_EQ(canonical.size() == GetParam().bytes.size() + 4,
            GetParam().bytes == GetParam().canonical)
      << "longer exactly when a byte was replaced";
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, CanonicalUtf8,
    testing::Values(
        CanonicalCase{"ValidTextStays", "a\u00E9\u6392\uD7FF\uE000\U0001F600\U0010FFFF",
                      "a\u00E9\u6392\uD7FF\uE000\U0001F600\U0010FFFF"},
        CanonicalCase{"LoneHighSurrogateBytes", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        CanonicalCase{"LoneLowSurrogateBytes", "x\xED\xBF\xBFy", "x\uFFFD\uFFFD\uFFFDy"},
        CanonicalCase{"PairInSurrogateBytes", "\xED\xA0\xBD\xED\xB8\x80",
                      "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        CanonicalCase{"OverlongTwoBytes", "\xC0\xAF", "\uFFFD\uFFFD"},
        CanonicalCase{"OverlongThreeBytes", "\xE0\x9F\xBF", "\uFFFD\uFFFD\uFFFD"},
        CanonicalCase{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        CanonicalCase{"PastLastCodePoint", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        CanonicalCase{"CutAtTheEnd", "ab\xF0\x9F\x98", "ab\uFFFD\uFFFD\uFFFD"},
        CanonicalCase{"CutBeforeAscii", "\xE6\x8Ez", "\uFFFD\uFFFDz"},
        CanonicalCase{"StrayBytes", "\x80\xBF\xFE\xFF", "\uFFFD\uFFFD\uFFFD\uFFFD"}),
    CaseName());

}  // namespace
