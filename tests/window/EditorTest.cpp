// SPDX-License-Identifier: GPL-3.0-or-later
// The editors as a user meets them: undo of a sort, keys held off while a sort runs, Tab, input
// methods, and what assistive technology reads.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QPalette>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "support/CaseName.h"
#include "support/MessagePumpProbe.h"
#include "support/TestLines.h"
#include "window/CommandFixture.h"
#include "window/ScreenReader.h"

namespace {

using Editors = WindowFixture;

using UndoOfASort = CommandFixture;

TEST_P(UndoOfASort, CtrlZBringsBackTheTextBeforeItAndCtrlYRedoesIt) {
  TCustomMemo* editor = Editor();
  editor->SetText(u"b9\r\n\r\nA10\n 7\rz");  // every kind of break, no final one
  const UnicodeString before = editor->Text();
  Click(Button());
  const UnicodeString sorted = editor->Text();
  ASSERT_NE(sorted, before);

  QTest::keyClick(editor->Widget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor->Text(), before);
  QTest::keyClick(editor->Widget(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(editor->Text(), sorted);
}

INSTANTIATE_TEST_SUITE_P(Commands, UndoOfASort, testing::ValuesIn(EveryCommand), CaseName());

// A sort written after an undo replaces what could be redone, as typing does: Ctrl+Y then has
// nothing to bring back, and Ctrl+Z goes back to the text before the second sort.
TEST_F(Editors, ASortAfterAnUndoLeavesNothingToRedo) {
  TMemo* memo = form_->Memo1;
  memo->SetUtf8Lines("2\n1\n3\n");
  const auto undo = [memo] { QTest::keyClick(memo->Widget(), Qt::Key_Z, Qt::ControlModifier); };
  const auto redo = [memo] { QTest::keyClick(memo->Widget(), Qt::Key_Y, Qt::ControlModifier); };
  Click(form_->Button1);  // ascending
  undo();
  Click(form_->Button2);  // descending
  ASSERT_EQ(memo->Utf8Text(), "3\n2\n1\n");

  redo();
  EXPECT_EQ(memo->Utf8Text(), "3\n2\n1\n") << "redid the sort the second one replaced";
  undo();
  EXPECT_EQ(memo->Utf8Text(), "2\n1\n3\n");
}

TEST_F(Editors, TheStartingTextIsNoEditToUndo) {
  const UnicodeString start = form_->Memo1->Text();
  QTest::keyClick(form_->Memo1->Widget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form_->Memo1->Text(), start);
}

TEST_F(Editors, KeysAndPastesWaitOutASortAndTheEditorTakesThemAfterwards) {
  SetLines(form_->Memo1->Lines(), test_lines::Numbers(5000));
  QApplication::clipboard()->setText(QStringLiteral("123\n"));
  QWidget* memo = form_->Memo1->Widget();
  int pumps = 0;
  bool readOnlyEveryTime = true;
  bool textKeptEveryTime = true;
  UnicodeString before;
  MessagePumpProbe probe(nullptr, [&] {
    if (pumps++ == 0) before = form_->Memo1->Text();
    readOnlyEveryTime &= form_->Memo1->Busy() && !form_->RichEdit1->Busy();
    QTest::keyClicks(memo, QStringLiteral("99"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Delete);
    textKeptEveryTime &= form_->Memo1->Text() == before;
  });

  Click(form_->Button1);

  EXPECT_GT(pumps, 1);
  EXPECT_TRUE(readOnlyEveryTime);
  EXPECT_TRUE(textKeptEveryTime) << "the user changed the text of a running sort";
  EXPECT_FALSE(form_->Memo1->Busy());
  EXPECT_EQ(form_->Memo1->Lines()->Count(), 5000);
  EXPECT_EQ(form_->Memo1->Lines()->Strings(0), UnicodeString(u"-10000"));

  QTest::keyClicks(memo, QStringLiteral("7"));  // editable again: at the caret, the start
  EXPECT_EQ(form_->Memo1->Lines()->Strings(0), UnicodeString(u"7-10000"));
}

TEST_F(Editors, ANestedCommandOnTheSameEditorLeavesItReadOnlyUntilTheOuterOneEnds) {
  SetLines(form_->Memo1->Lines(), test_lines::Numbers(5000));
  bool readOnlyAfterInner = false;
  bool innerRan = false;
  MessagePumpProbe probe(nullptr, [&] {
    if (innerRan) return;
    innerRan = true;
    Click(form_->Button2);
    readOnlyAfterInner = form_->Memo1->Busy();
  });
  Click(form_->Button1);
  EXPECT_TRUE(innerRan);
  EXPECT_TRUE(readOnlyAfterInner);
  EXPECT_FALSE(form_->Memo1->Busy());
  EXPECT_TRUE(reports_.empty());
}

// The colour behind the text at the editor's bottom right corner, below and beside every line.
QColor PaperOf(const TCustomMemo* editor) {
  const QImage image = editor->Widget()->grab().toImage();
  return image.pixelColor(image.width() - 30, image.height() - 30);
}

// How far apart two colours are, in the largest difference of one channel (0 to 255).
int Difference(const QColor& a, const QColor& b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                   std::abs(a.blue() - b.blue())});
}

// The editor's text area and what assistive technology says of it.
const QWidget* TextArea(const TCustomMemo* editor) {
  return editor->Widget()->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
}
bool HeardAsReadOnly(const TCustomMemo* editor) {
  return QAccessible::queryAccessibleInterface(editor->Widget())->state().readOnly;
}

TEST_F(Editors, FollowThePaletteAndShowAtAGlanceWhenTheyAreReadOnly) {
  const ScreenReaderListening listening;
  struct Look {
    const char* name;
    QColor base, text, window, highlight;
  };
  const Look looks[] = {{"light", QColor(0xFF, 0xFF, 0xFF), QColor(0, 0, 0),
                         QColor(0xEF, 0xEF, 0xEF), QColor(0x30, 0x8C, 0xC6)},
                        {"dark", QColor(0x20, 0x22, 0x24), QColor(0xEE, 0xEE, 0xEE),
                         QColor(0x40, 0x42, 0x44), QColor(0x2A, 0x82, 0xDA)}};
  for (const Look& look : looks) {
    SCOPED_TRACE(look.name);
    QPalette palette = form_->Memo1->Widget()->palette();
    palette.setColor(QPalette::Base, look.base);
    palette.setColor(QPalette::Text, look.text);
    palette.setColor(QPalette::Window, look.window);
    palette.setColor(QPalette::Highlight, look.highlight);
    form_->Memo1->Widget()->setPalette(palette);  // as a switch of theme delivers it
    EXPECT_EQ(PaperOf(form_->Memo1), look.base);
    EXPECT_FALSE(HeardAsReadOnly(form_->Memo1));

    {
      const TBusy busy(*form_->Memo1);
      EXPECT_GE(Difference(PaperOf(form_->Memo1), look.base), 40) << "hard to tell at a glance";
      EXPECT_EQ(TextArea(form_->Memo1)->cursor().shape(), Qt::WaitCursor);
      EXPECT_TRUE(HeardAsReadOnly(form_->Memo1));
    }
    EXPECT_EQ(PaperOf(form_->Memo1), look.base);
    EXPECT_NE(TextArea(form_->Memo1)->cursor().shape(), Qt::WaitCursor);
    EXPECT_FALSE(HeardAsReadOnly(form_->Memo1));
  }
}

TEST_F(Editors, TabMovesTheFocusOnInsteadOfInsertingATab) {
  QApplication::setActiveWindow(form_->Widget());
  form_->Memo1->Widget()->setFocus();
  ASSERT_TRUE(form_->Memo1->Widget()->hasFocus());
  const UnicodeString before = form_->Memo1->Text();

  QTest::keyClick(form_->Memo1->Widget(), Qt::Key_Tab);

  EXPECT_EQ(form_->Memo1->Text(), before);
  EXPECT_TRUE(form_->RichEdit1->Widget()->hasFocus()) << "the next control in tab order";
}

TEST_F(Editors, InputMethodsCommitTheirText) {
  form_->Memo1->SetText(u"");
  QInputMethodEvent composing(QStringLiteral("pai"), {});
  QCoreApplication::sendEvent(form_->Memo1->Widget(), &composing);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("排序"));
  QCoreApplication::sendEvent(form_->Memo1->Widget(), &commit);
  EXPECT_EQ(form_->Memo1->Text(), UnicodeString(u"排序"));
}

// While none listens, an editor is offered as a plain widget: QScintilla's text interface counts
// the characters up to the caret at every move. A screen reader that starts listening later
// gets the text interface all the same.
TEST_F(Editors, AssistiveTechnologyReadsTheTextOfEachEditor) {
  for (TCustomMemo* editor :
       {static_cast<TCustomMemo*>(form_->Memo1), static_cast<TCustomMemo*>(form_->RichEdit1)}) {
    QAccessibleInterface* unheard = QAccessible::queryAccessibleInterface(editor->Widget());
    ASSERT_NE(unheard, nullptr);
    EXPECT_EQ(unheard->role(), QAccessible::EditableText);
    EXPECT_EQ(unheard->textInterface(), nullptr) << "counts characters though none listens";
  }
  const ScreenReaderListening listening;
  for (TCustomMemo* editor :
       {static_cast<TCustomMemo*>(form_->Memo1), static_cast<TCustomMemo*>(form_->RichEdit1)}) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(editor->Widget());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    const QString whole = editor->Text().ToQString();
    EXPECT_EQ(text->text(0, text->characterCount()), whole);
  }
}

}  // namespace
