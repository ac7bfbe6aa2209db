// SPDX-License-Identifier: GPL-3.0-or-later

#include <QRegularExpression>
#include <string>
#include <string_view>
#include <vector>

#include "app/NumberText.h"
#include "support/BytesLines.h"
#include "support/CaseName.h"
#include "support/Utf16OrderPairs.h"
#include "support/Utf8Reference.h"
#include "support/WorkedExample.h"
#include "window/WindowFixture.h"

namespace {

using Commands = WindowFixture;

// The clicks build on each other: the descending sort starts from the ascending text that the
// first click wrote into the memo, while the string sort works on the rich edit, which neither of
// them touches.
TEST_F(Commands, SortTheInitialContents) {
  Click(form_->Button1);
  EXPECT_EQ(MemoLines(), worked_example::AsLines(worked_example::Ascending()));
  EXPECT_EQ(PanelText(2), UnicodeString(u"3:    11      0"));
  // The text is compared whole as well as line by line, because the list of lines can't show that
  // the last line, 10, also ends with a line break.
  EXPECT_EQ(PlainText(form_->Memo1), QStringLiteral("1\n2\n3\n3\n4\n5\n5\n6\n7\n9\n10\n"));

  Click(form_->Button2);
  EXPECT_EQ(MemoLines(), worked_example::AsLines(worked_example::Descending()));

  // The panel still shows the text of the sort before. Emptied here, it can match the same
  // eleven-line text again below only if the string sort writes it.
  form_->StatusBar1->Panels()->Items(2)->SetText(u"");
  Click(form_->Button3);
  // Code-unit order puts digits before capitals and capitals before small letters, so RichEdit1 (R
  // is 0x52) comes ahead of aKKOO (a is 0x61), which a case-blind order would reverse.
  EXPECT_EQ(RichEditLines(),
            (std::vector<std::u16string>{u"1555", u"1883", u"5556", u"8822", u"DP", u"MM",
                                         u"RichEdit1", u"aKKOO", u"jusskkf", u"oi", u"ppp"}));
  EXPECT_EQ(PanelText(2), UnicodeString(u"3:    11      0"));
  EXPECT_EQ(PanelText(0), UnicodeString(u"11")) << "the lines sorted";
  // The time differs from run to run, so only its form is checked: digits, a point, two decimals
  // and the unit.
  EXPECT_TRUE(
      QRegularExpression(u"^[0-9]+\\.[0-9]{2} s$"_qs).match(PanelText(1).ToQString()).hasMatch())
      << "the time taken: " << PanelText(1).ToQString().toStdString();
  EXPECT_TRUE(reports_.empty());
}

struct NumberCase {
  const char* name;
  bool shorts;  // "Short排序" rather than "Integer排序"
  std::vector<std::u16string> lines;
  std::vector<std::u16string> sorted;
};

class NumberCommands : public WindowFixture, public testing::WithParamInterface<NumberCase> {};

TEST_P(NumberCommands, ParseAndSortTheMemo) {
  const NumberCase& c = GetParam();
  SetLines(form_->Memo1->Lines(), c.lines);
  Click(c.shorts ? form_->Button2 : form_->Button1);
  EXPECT_EQ(MemoLines(), c.sorted);
}

// Numbers wrap to the width of the command. As shorts, 40000 becomes 40000 - 65536 = -25536 and
// lands below 1 in descending order, and 70000 becomes 4464. As an int, 4294967297 is 2^32 + 1 and
// becomes 1. 3000000000 becomes -1294967296 as an int, whose low 16 bits are 24064 as a short.
// Text without a readable number counts as 0 and keeps its line, so the number of lines stays the
// same.
INSTANTIATE_TEST_SUITE_P(
    Lines, NumberCommands,
    testing::Values(
        NumberCase{"FullIntRange",
                   false,
                   {u"2000000000", u"-2000000000", u"0"},
                   {u"-2000000000", u"0", u"2000000000"}},
        NumberCase{"ShortKeepsLow16Bits", true, {u"40000", u"1"}, {u"1", u"-25536"}},
        NumberCase{"NoDigitsIsZero", false, {u"abc"}, {u"0"}},
        NumberCase{"EmptyLineInsideIsZero", false, {u"5", u"", u"3"}, {u"0", u"3", u"5"}},
        NumberCase{
            "IntWrapsWhileReading", false, {u"4294967297", u"3000000000"}, {u"-1294967296", u"1"}},
        NumberCase{"ShortWrapsWhileReading", true, {u"3000000000"}, {u"24064"}},
        NumberCase{"SignBlanksAndTrailingText",
                   false,
                   {u"+5", u" 12x", u"\t-7", u"- 3", u"+-4"},
                   {u"-7", u"0", u"0", u"5", u"12"}},
        NumberCase{"ShortExtremes",
                   true,
                   {u"-32768", u"32767", u"65535", u"70000"},
                   {u"32767", u"4464", u"-1", u"-32768"}}),
    CaseName());

TEST(ParseNumber, FollowsTheCLibraryRules) {
  const std::pair<const char*, int> cases[] = {
      {"", 0},
      {"42", 42},
      {" \t\n\v\f\r-17", -17},
      {"+0", 0},
      {"-0", 0},
      {"--1", 0},
      {"007", 7},
      {"12 34", 12},
      {"1e5", 1},
      {"2147483647", 2147483647},
      {"2147483648", -2147483647 - 1},
      {"-2147483649", 2147483647},
      {"99999999999", 1215752191},
      {"\xe6\x8e\x92", 0},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(ParseNumber(AnsiString{text}.c_str()), value) << text << " as atol takes it";
    EXPECT_EQ(ParseNumber(std::string_view(text)), value) << text << " as UTF-8";
    const UnicodeString wide(AnsiString{text});
    EXPECT_EQ(ParseNumber(wide.View()), value) << text << " as UTF-16";
  }
  EXPECT_EQ(ParseNumber(std::u16string_view(u"12\0"
                                            u"34",
                                            5)),
            12)
      << "stops at a NUL";
  EXPECT_EQ(ParseNumber(std::u16string_view(u"\x00a0"
                                            u"5")),
            0)
      << "no-break space is no blank";
}

// An empty editor has no lines, unlike an empty line between others, which sorts as 0: nothing may
// be written back, not even a 0.
TEST_F(Commands, LeaveEmptyControlsAndThePanelUnchanged) {
  form_->Memo1->Lines()->Clear();
  form_->RichEdit1->Lines()->Clear();
  for (TButton* button : {form_->Button1, form_->Button2, form_->Button3}) Click(button);
  EXPECT_TRUE(PlainText(form_->Memo1).isEmpty());
  EXPECT_TRUE(PlainText(form_->RichEdit1).isEmpty());
  EXPECT_TRUE(PanelText(2).IsEmpty());
}

TEST_F(Commands, ASecondClickChangesNothing) {
  for (TButton* button : {form_->Button1, form_->Button2, form_->Button3}) {
    Click(button);
    const QString memo = PlainText(form_->Memo1);
    const QString richEdit = PlainText(form_->RichEdit1);
    Click(button);
    EXPECT_EQ(PlainText(form_->Memo1), memo);
    EXPECT_EQ(PlainText(form_->RichEdit1), richEdit);
  }
}

class StringSortByCodeUnits : public WindowFixture,
                              public testing::WithParamInterface<utf16_order::Pair> {};

// Each pair given the wrong way round comes back in the order of its UTF-16 units, each line with
// its own bytes; a pair that reads the same may come back either way round.
TEST_P(StringSortByCodeUnits, PutsEachPairInUtf16Order) {
  const utf16_order::Pair& c = GetParam();
  const std::string first = std::string(c.sign <= 0 ? c.a : c.b) + "\n";
  const std::string second = std::string(c.sign <= 0 ? c.b : c.a) + "\n";
  form_->RichEdit1->SetUtf8Lines(second + first);
  Click(form_->Button3);
  if (c.sign == 0) {
    const std::string_view sorted = form_->RichEdit1->Utf8Text();
    EXPECT_TRUE(sorted == first + second || sorted == second + first);
  } else {
    EXPECT_EQ(form_->RichEdit1->Utf8Text(), first + second);
  }
  EXPECT_TRUE(reports_.empty());
}

INSTANTIATE_TEST_SUITE_P(Pairs, StringSortByCodeUnits, testing::ValuesIn(utf16_order::Pairs()),
                         CaseName());

// Lines given to the rich edit as bytes, and the bytes it must hold after "Strings排序": the
// lines in the order of their UTF-16 units, each with exactly the bytes it came with, followed
// by LF.
struct StringSortCase {
  const char* name;
  // Views rather than C strings, so that a case can hold a NUL; its literals then need the sv
  // suffix, or the view would end at the first NUL.
  std::string_view bytes;
  std::string_view sorted;
};

class StringSortWriteBack : public WindowFixture,
                            public testing::WithParamInterface<StringSortCase> {};

TEST_P(StringSortWriteBack, WritesEachLineWithItsOwnBytes) {
  form_->RichEdit1->SetUtf8Lines(GetParam().bytes);
  Click(form_->Button3);
  EXPECT_EQ(form_->RichEdit1->Utf8Text(), GetParam().sorted);
  EXPECT_TRUE(reports_.empty());
}

using namespace std::string_view_literals;

INSTANTIATE_TEST_SUITE_P(
    Lines, StringSortWriteBack,
    testing::Values(
        // A surrogate's three bytes are three U+FFFD, above the pair whose first unit they encode;
        // what follows them decides among them.
        StringSortCase{"SurrogateBytesAreReplacementsDecidedByWhatFollows",
                       "\xED\xA0\xBD\uE000\n\U0001F600\n\xED\xA0\xBD"
                       "a\n\xED\xA0\xBD\n",
                       "\U0001F600\n\xED\xA0\xBD\n\xED\xA0\xBD"
                       "a\n\xED\xA0\xBD\uE000\n"},
        // A pair written as two surrogates' three bytes each (CESU-8) is six U+FFFD, and stays
        // those six bytes.
        StringSortCase{"PairInSurrogateBytesKeepsItsSixBytes",
                       "\xED\xA0\xBD\xED\xB8\x82\n\U0001F601\n",
                       "\U0001F601\n\xED\xA0\xBD\xED\xB8\x82\n"},
        // Each byte that forms no sequence is U+FFFD, above U+FFFC, and is written back as it was.
        StringSortCase{"InvalidBytesAreReplacementCharacters", "\xC0\xAFz\n\uFFFD\uFFFC\n\x80\n",
                       "\x80\n\uFFFD\uFFFC\n\xC0\xAFz\n"},
        StringSortCase{"NulCjkAndEmoji", "\U0001F600\n\u6392\u5E8F\na\0b\na\na\0\n"sv,
                       "a\na\0\na\0b\n\u6392\u5E8F\n\U0001F600\n"sv}),
    CaseName());

// Many lines of random pieces, bytes that form no sequence among them, sorted by the command: the
// lines in the order of the units an independent reading gives them (U+FFFD for each such byte),
// each with exactly the bytes it came with.
TEST_F(Commands, StringSortOfRandomBytesIsASortedPermutationOfTheLines) {
  const std::string text = bytes_lines::RandomText(3000, 35);
  form_->RichEdit1->SetUtf8Lines(text);
  Click(form_->Button3);
  bytes_lines::ExpectSortedPermutation(utf8_reference::Lines(text),
                                       utf8_reference::Lines(form_->RichEdit1->Utf8Text()));
  EXPECT_TRUE(reports_.empty());
}

// The empty line is kept and sorts first, as it is a prefix of every other.
TEST_F(Commands, StringSortKeepsLongLinesWhole) {
  const std::u16string longLine(10000, u'z');
  SetLines(form_->RichEdit1->Lines(), {longLine, u"b", u"", u"A"});
  Click(form_->Button3);
  EXPECT_EQ(RichEditLines(), (std::vector<std::u16string>{u"", u"A", u"b", longLine}));
}

TEST_F(Commands, StringSortThatCannotBeWrittenBackLeavesTheRichEditAsItWas) {
  // Typed without a final line break: written back, the text would need one more character.
  TRichEdit* editor = form_->RichEdit1;
  editor->SetText(u"b\na");
  // The limit equals the present length, so the old text fits, but the sorted a, LF, b, LF needs 4
  // characters.
  form_->RichEdit1->SetMaxLength(3);

  Click(form_->Button3);

  EXPECT_EQ(editor->Text(), UnicodeString(u"b\na"));
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].message, UnicodeString(u"RichEdit line insertion error"));
  EXPECT_EQ(reports_[0].sender, form_->Button3);

  form_->RichEdit1->SetMaxLength(4);
  Click(form_->Button3);
  EXPECT_EQ(editor->Text(), UnicodeString(u"a\nb\n"));
  // Still the one report from the failed attempt: with room for the fourth character the second
  // click adds none.
  EXPECT_EQ(reports_.size(), 1u);
}

}  // namespace
