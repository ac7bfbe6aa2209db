// SPDX-License-Identifier: GPL-3.0-or-later
// An input method's questions and compositions in an editor that holds a long text: the answer
// about the text around the caret is a few hundred characters of its line, whatever the text's
// length, and fits the text on either side of the caret; a composition shows its preedit,
// inserts its commit at the caret and is one step of undo.
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <ostream>
#include <string>

#include "support/CaseName.h"
#include "vcl/text/SurroundingText.h"
#include "vcl/text/Utf8.h"
#include "window/WindowFixture.h"

namespace {

// What the input method is told of the editor's text, as Qt asks it.
struct Told {
  QString surrounding;
  int cursor;
  int anchor;
  QString selection;
};

Told Ask(QWidget* editor) {
  QInputMethodQueryEvent query(Qt::ImSurroundingText | Qt::ImCursorPosition | Qt::ImAnchorPosition |
                               Qt::ImCurrentSelection);
  QCoreApplication::sendEvent(editor, &query);
  return {query.value(Qt::ImSurroundingText).toString(), query.value(Qt::ImCursorPosition).toInt(),
          query.value(Qt::ImAnchorPosition).toInt(),
          query.value(Qt::ImCurrentSelection).toString()};
}

// Twenty thousand numbers and no blank line: one paragraph, as the memo's lines are.
std::string LongText() {
  std::string text;
  for (int k = 0; k < 20000; ++k) text += std::to_string(k * 7919 % 100003) + "\n";
  return text;
}

// One line of a hundred thousand characters of every width, a character of three bytes at every
// possible place of the cut.
std::string LongLine() {
  std::string line;
  for (int k = 0; k < 20000; ++k) line += "a\xE6\x8E\x92\xF0\x9F\x98\x80\xC3\xA9";
  return "before\n" + line + "\nafter\n";
}

enum class Where { Start, Middle, End };

struct QuestionCase {
  const char* name;
  std::string (*text)();
  Where where;
};

// A failure names its case, not its bytes.
void PrintTo(const QuestionCase& c, std::ostream* out) {
  *out << c.name;
}

using InputMethods = WindowFixture;

// The caret's byte offset in text for where, at a character's start.
std::size_t CaretIn(std::string_view text, Where where) {
  switch (where) {
    case Where::Start:
      return 0;
    case Where::End:
      return text.size();
    case Where::Middle:
      break;
  }
  std::size_t middle = text.size() / 2;
  while ((static_cast<unsigned char>(text[middle]) & 0xC0) == 0x80) --middle;
  return middle;
}

class SurroundingText : public WindowFixture, public testing::WithParamInterface<QuestionCase> {};

TEST_P(SurroundingText, IsAFewHundredCharactersOfTheCaretsLine) {
  TMemo* memo = form_->Memo1;
  const std::string text = GetParam().text();
  memo->SetUtf8Lines(text);
  const std::size_t caret = CaretIn(text, GetParam().where);
  memo->Select(caret, caret);

  const Told told = Ask(memo->Widget());
  EXPECT_LE(static_cast<std::size_t>(told.surrounding.size()), 2 * SurroundingReach);
  EXPECT_EQ(told.anchor, told.cursor);
  EXPECT_TRUE(told.selection.isEmpty());
  const QString before = DecodedText(std::string_view(text).substr(0, caret)).ToQString();
  const QString after = DecodedText(std::string_view(text).substr(caret)).ToQString();
  ASSERT_LE(told.cursor, told.surrounding.size());
  EXPECT_TRUE(before.endsWith(told.surrounding.left(told.cursor)));
  EXPECT_TRUE(after.startsWith(told.surrounding.mid(told.cursor)));
  EXPECT_FALSE(told.surrounding.contains(u'\n')) << "beyond the caret's line";
  const bool parted = !told.surrounding.isEmpty() && (told.surrounding.front().isLowSurrogate() ||
                                                      told.surrounding.back().isHighSurrogate());
  EXPECT_FALSE(parted) << "a surrogate pair parted at the cut";
  // The caret's line is whole where it is short, and a long one is cut on both sides.
  const std::size_t lineStart = text.rfind('\n', caret == 0 ? 0 : caret - 1);
  const std::size_t from = lineStart == std::string::npos || caret == 0 ? 0 : lineStart + 1;
  const std::string_view line = std::string_view(text).substr(from, text.find('\n', caret) - from);
  if (line.size() < SurroundingReach) {
    EXPECT_EQ(told.surrounding, DecodedText(line).ToQString());
  } else if (GetParam().where == Where::Middle) {
    EXPECT_GE(told.cursor, static_cast<int>(SurroundingReach) - 1);
    EXPECT_GE(told.surrounding.size() - told.cursor, static_cast<int>(SurroundingReach) - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Carets, SurroundingText,
                         testing::Values(QuestionCase{"StartOfALongText", LongText, Where::Start},
                                         QuestionCase{"MiddleOfALongText", LongText, Where::Middle},
                                         QuestionCase{"EndOfALongText", LongText, Where::End},
                                         QuestionCase{"StartOfALongLine",
                                                      [] { return LongLine().substr(7); },
                                                      Where::Start},
                                         QuestionCase{"MiddleOfALongLine", LongLine, Where::Middle},
                                         QuestionCase{"EndOfALongLine",
                                                      [] {
                                                        const std::string text = LongLine();
                                                        return text.substr(0, text.size() - 7);
                                                      },
                                                      Where::End}),
                         CaseName());

TEST_F(InputMethods, AreToldTheSelectedPartOfTheSpan) {
  TMemo* memo = form_->Memo1;
  memo->SetUtf8Lines("abc\ndef\n");
  memo->Select(5, 7);  // "ef"
  Told told = Ask(memo->Widget());
  EXPECT_EQ(told.surrounding, u"def");
  EXPECT_EQ(told.anchor, 1);
  EXPECT_EQ(told.cursor, 3);
  EXPECT_EQ(told.selection, u"ef");

  memo->Select(0, memo->Utf8Text().size());  // all, the caret at the end
  told = Ask(memo->Widget());
  EXPECT_EQ(told.surrounding, u"");
  EXPECT_EQ(told.selection, u"");
}

// A composition in the middle of a text: the preedit is shown at the caret, the commit takes its
// place, and one undo takes the commit away again.
TEST_F(InputMethods, ComposeAtTheCaretAsOneStepOfUndo) {
  TMemo* memo = form_->Memo1;
  memo->SetUtf8Lines("ab\ncd\n");
  memo->Select(4, 4);  // between c and d
  QWidget* editor = memo->Widget();
  editor->setFocus();

  QInputMethodEvent composing(QStringLiteral("pai"), {});
  QCoreApplication::sendEvent(editor, &composing);
  EXPECT_EQ(memo->Utf8Text(), "ab\ncpaid\n") << "the preedit, shown at the caret";
  EXPECT_EQ(Ask(editor).surrounding, u"cpaid");

  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("排序"));
  QCoreApplication::sendEvent(editor, &commit);
  EXPECT_EQ(memo->Utf8Text(), "ab\nc排序d\n");
  const Told told = Ask(editor);
  EXPECT_EQ(told.surrounding, u"c排序d");
  EXPECT_EQ(told.cursor, 3) << "after the commit";

  QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memo->Utf8Text(), "ab\ncd\n");
}

}  // namespace
