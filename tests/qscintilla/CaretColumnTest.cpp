// SPDX-License-Identifier: GPL-3.0-or-later
// A receiver of QsciScintilla's cursorPositionChanged() is told the caret's line and column after
// each move, as the shared QScintilla tells it: tabs go to their stops and a character of several
// bytes is one column, in a long line as in a short one. (Our build counts the column only when
// something receives the signal.)
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <ostream>
#include <string>

#include "support/CaseName.h"

namespace {

struct CaretMove {
  const char* name;
  std::string text;
  long position;  // in bytes
  int line;
  int column;
};

void PrintTo(const CaretMove& move, std::ostream* out) {
  *out << move.name;
}

const CaretMove Moves[] = {
    {"AfterTabs", "a\tb\t\tc\n", 5, 0, 24},
    {"AfterIdeographs", "\u6392\u5E8Fx\n", 6, 0, 2},
    {"OnTheSecondLine", "first\n\tsecond\n", 8, 1, 9},
    {"AtTheEndOfALongLine", std::string(20'000, 'w') + "\n", 20'000, 0, 20'000},
};

class CaretColumn : public testing::TestWithParam<CaretMove> {};

TEST_P(CaretColumn, IsToldToAReceiver) {
  const CaretMove& move = GetParam();
  QsciScintilla editor;
  editor.setUtf8(true);
  editor.setTabWidth(8);
  editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0ul, move.text.c_str());
  editor.resize(400, 200);
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  QSignalSpy told(&editor, &QsciScintilla::cursorPositionChanged);

  editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(move.position));
  editor.viewport()->repaint();  // a move is told when it is shown

  ASSERT_GE(told.count(), 1) << "no move told";
  EXPECT_EQ(told.last().at(0).toInt(), move.line);
  EXPECT_EQ(told.last().at(1).toInt(), move.column);
}

INSTANTIATE_TEST_SUITE_P(Moves, CaretColumn, testing::ValuesIn(Moves), CaseName());

}  // namespace
