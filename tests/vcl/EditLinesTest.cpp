// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/Exception.h"
#include "vcl/Form.h"
#include "vcl/Memo.h"

namespace {

// A memo on a form of its own, with direct access to the editor's text.
class EditLines : public testing::Test {
 protected:
  // The form has no owner and, as a member, goes away with the fixture, so each test starts with
  // an editor of its own. It must stay declared before edit, whose initializer passes the form's
  // address to a constructor that needs the form already built.
  TForm form{nullptr};
  TRichEdit* edit = new TRichEdit(&form);  // owned by the form

  // Writes through the editor's own SetText, not through Lines()->SetText, so that a test can set
  // breaks and a missing final break exactly as given.
  void Type(const char* text) const { edit->SetText(UnicodeString(QString::fromUtf8(text))); }
  // Breaks come back as the editor holds them: a line feed after a write through Lines(), but CR
  // LF where SetText was given CR LF.
  QString Shown() const { return edit->Text().ToQString(); }
  // Reads by Count and Strings, so that comparing the result checks the number of lines, their
  // order and their text together.
  std::vector<std::u16string> Lines() const {
    std::vector<std::u16string> lines;
    for (int i = 0; i < edit->Lines()->Count(); ++i) {
      lines.emplace_back(edit->Lines()->Strings(i).View());
    }
    return lines;
  }
};

// A final break ends the last line and starts no new one: "a" and "a\n" both count one line, while
// "a\n\n" counts two, the second empty.
TEST_F(EditLines, CountLeavesOutOnlyAFinalEmptyLine) {
  struct Case {
    const char* text;
    std::vector<std::u16string> lines;
    std::u16string_view joined;
  };
  const Case cases[] = {
      {"", {}, u""},
      {"a", {u"a"}, u"a\r\n"},
      {"a\n", {u"a"}, u"a\r\n"},
      {"\n", {u""}, u"\r\n"},
      {"a\n\n", {u"a", u""}, u"a\r\n\r\n"},
      {"a\n\nb", {u"a", u"", u"b"}, u"a\r\n\r\nb\r\n"},
  };
  for (const auto& [text, lines, joined] : cases) {
    Type(text);
    EXPECT_EQ(Lines(), lines) << text;
    EXPECT_EQ(edit->Lines()->Text().View(), joined) << text;
  }
  // The last case left three lines, so 3 is the first index past the end.
  EXPECT_THROW(edit->Lines()->Strings(3), Exception);
}

// Add first ends an unfinished last line, then writes its own line and break. So "a" and "a\n"
// both become "a\nb\n", and an empty text gets no break in front.
TEST_F(EditLines, AddFollowsEveryLineWithABreak) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "b\n"}, {"a", "a\nb\n"}, {"a\n", "a\nb\n"}, {"a\n\n", "a\n\nb\n"}};
  for (const auto& [before, after] : cases) {
    Type(before);
    const int index = edit->Lines()->Add(u"b");
    EXPECT_EQ(Shown(), QString::fromUtf8(after)) << before;
    EXPECT_EQ(edit->Lines()->Strings(index), UnicodeString(u"b")) << before;
  }
}

TEST_F(EditLines, WritesBeyondTheTextLimitRaiseAndChangeNothing) {
  edit->Lines()->SetText(u"ab\r\n");  // 3 characters: a, b and the break
  edit->SetMaxLength(4);
  // Adding c takes two characters, the letter and its break, and 3 + 2 exceeds the limit of 4.
  EXPECT_THROW(edit->Lines()->Add(u"c"), Exception);
  EXPECT_THROW(edit->Lines()->SetText(u"abc\r\nd"), Exception);
  EXPECT_EQ(Shown(), QStringLiteral("ab\n"));

  // With the break added after b this is exactly 4 characters, so it fits and leaves no room for
  // the next Add.
  edit->Lines()->SetText(u"a\r\nb");
  EXPECT_EQ(Shown(), QStringLiteral("a\nb\n"));
  try {
    edit->Lines()->Add(u"c");
    ADD_FAILURE() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), UnicodeString(u"RichEdit line insertion error"));
  }
}

// Lines are read after each change, and the changes come by different routes, so anything
// remembered from an earlier read would show up as stale lines.
TEST_F(EditLines, ReadingKeepsUpWithEveryKindOfChange) {
  edit->Lines()->SetText(u"a\r\nb");
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"a", u"b"}));

  edit->SetText(u"typed a\nb");  // as the user types
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"typed a", u"b"}));

  edit->Lines()->Add(u"c");
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"typed a", u"b", u"c"}));

  Type("x\n\ny");
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"x", u"", u"y"}));
  EXPECT_EQ(edit->Lines()->Text(), UnicodeString(u"x\r\n\r\ny\r\n"));

  edit->Lines()->Clear();
  EXPECT_EQ(Lines(), std::vector<std::u16string>{});
  EXPECT_EQ(edit->Lines()->Text(), UnicodeString());
}

TEST_F(EditLines, ALongTextIsWrittenWholeAndKeepsTheEditorsFont) {
  const QFont font = edit->Widget()->font();
  TStringList lines;
  for (int k = 0; k < 40000; ++k) lines.Add(UnicodeString::Format("line %d", k));

  edit->Lines()->SetText(lines.Text());

  EXPECT_EQ(edit->Lines()->Count(), 40000);
  EXPECT_EQ(edit->Lines()->Strings(39999), UnicodeString(u"line 39999"));
  EXPECT_EQ(edit->Lines()->Text(), lines.Text());
  EXPECT_EQ(edit->Widget()->font(), font);
}

// Lines no text box would show as they are: each must come back from the editor unit for unit,
// and the whole text with them.
TEST_F(EditLines, EveryLineSurvivesTheRoundTrip) {
  // The lengths are given where a literal holds a NUL, since without one the string would end
  // there.
  const std::vector<std::u16string> awkward = {
      std::u16string(u"a\0b", 3),             // NUL inside
      std::u16string(1, u'\xD800'),           // lone high surrogate
      std::u16string(u"x\xDC00y", 3),         // lone low surrogate
      std::u16string(u"\xDBFF\xDFFF"),        // the last code point, as a pair
      u"line\u2028separator\u2029paragraph",  // not breaks here
      u"排序 ✓ \U0001F600",
      std::u16string(u"\xFFFD\x7F\x80", 3),
      u"",
      std::u16string(100000, u'w'),
  };
  TStringList list;
  for (const std::u16string& line : awkward) list.Add(UnicodeString(line));

  edit->Lines()->SetText(list.Text());

  EXPECT_EQ(Lines(), awkward);
  EXPECT_EQ(edit->Lines()->Text(), list.Text());
  edit->SetText(list.Text());  // the whole text as typed, CR LF breaks included
  EXPECT_EQ(edit->Text(), list.Text());
  EXPECT_EQ(Lines(), awkward);
}

TEST_F(EditLines, TextOfOnlyBreaksIsThatManyEmptyLines) {
  // Four breaks: CR LF twice, then a lone LF and a lone CR, because only CR followed by LF makes
  // one break.
  edit->SetText(u"\r\n\r\n\n\r");
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"", u"", u"", u""}));
  edit->Lines()->SetText(edit->Lines()->Text());
  EXPECT_EQ(Shown(), QStringLiteral("\n\n\n\n"));
}

TEST_F(EditLines, ALineOfTenMillionCharactersStaysWhole) {
  const std::u16string line(10'000'000, u'8');
  edit->Lines()->SetText(UnicodeString(line + u"\r\n1"));
  // An assertion, because the reads below need both lines to exist.
  ASSERT_EQ(edit->Lines()->Count(), 2);
  EXPECT_EQ(edit->Lines()->Strings(0).View(), line);
  EXPECT_EQ(edit->Lines()->Strings(1), UnicodeString(u"1"));
}

}  // namespace
