// SPDX-License-Identifier: GPL-3.0-or-later
// A line so long that the editor measures it only around what is shown, the caret and the places
// asked about, brought into view far from where it was first measured (End, then Home again). What
// is shown then is held against an editor that has measured the whole line, scrolled so that the
// same character is at the same place: the same drawing, the same caret positions and the same
// hit-test results at every pixel of the view.
#include <Qsci/qsciscintillabase.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <functional>
#include <string>

#include "LayoutReport.h"
#include "MeasuredTexts.h"
#include "support/CaseName.h"

namespace {

using Sci = QsciScintillaBase;

long Send(Sci& editor, unsigned int message, unsigned long wParam = 0, long lParam = 0) {
  return editor.SendScintilla(message, wParam, lParam);
}

long LineEnd(Sci& editor) {
  return Send(editor, Sci::SCI_GETLINEENDPOSITION, 0);
}

long Middle(Sci& editor) {
  return Send(editor, Sci::SCI_TEXTHEIGHT, 0) / 2;
}

// An editor whose line is measured whole: the caret asked for at every character, in order.
std::unique_ptr<Sci> MeasuredWhole(const std::string& text) {
  auto editor = LaidOutEditor(text);
  for (long position = 0; position < LineEnd(*editor);) {
    Send(*editor, Sci::SCI_POINTXFROMPOSITION, 0, position);
    position = Send(*editor, Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
  }
  return editor;
}

struct FarAway {
  const char* name;
  // Brings a part of the line far from its start into view, as a person would.
  std::function<void(Sci&)> bring;
};

const FarAway Cases[] = {
    {"EndKey",
     [](Sci& editor) {
       QTest::keyClick(&editor, Qt::Key_End);
       editor.repaint();
     }},
    {"HomeAfterEnd",
     [](Sci& editor) {
       QTest::keyClick(&editor, Qt::Key_End);
       editor.repaint();
       QTest::keyClick(&editor, Qt::Key_Home);
       editor.repaint();
     }},
};

void PrintTo(const FarAway& farAway, std::ostream* out) {
  *out << farAway.name;
}

class ShownFarAway : public testing::TestWithParam<FarAway> {};

TEST_P(ShownFarAway, AsWhenMeasuredWhole) {
  const std::string text = LineMeasuredOnDemand();
  const auto editor = LaidOutEditor(text);
  GetParam().bring(*editor);
  const auto whole = MeasuredWhole(text);
  const int width = editor->width();
  const long y = Middle(*editor);

  // The character at the view's middle, at the same place in both.
  const long anchor =
      Send(*editor, Sci::SCI_CHARPOSITIONFROMPOINT, static_cast<unsigned long>(width / 2), y);
  ASSERT_GE(anchor, 0);
  const long shownAt = Send(*editor, Sci::SCI_POINTXFROMPOSITION, 0, anchor);
  Send(*whole, Sci::SCI_SETXOFFSET, 0);
  const long wholeAt = Send(*whole, Sci::SCI_POINTXFROMPOSITION, 0, anchor);
  Send(*whole, Sci::SCI_SETXOFFSET, static_cast<unsigned long>(wholeAt - shownAt));
  whole->repaint();

  const long caret = Send(*editor, Sci::SCI_GETCURRENTPOS);
  const long caretX = Send(*editor, Sci::SCI_POINTXFROMPOSITION, 0, caret);
  if (caretX >= 0 && caretX < width) {
    EXPECT_EQ(caretX, Send(*whole, Sci::SCI_POINTXFROMPOSITION, 0, caret)) << "the caret";
  }
  for (int x = 0; x < width; ++x) {
    const long hit =
        Send(*editor, Sci::SCI_CHARPOSITIONFROMPOINT, static_cast<unsigned long>(x), y);
    ASSERT_EQ(hit, Send(*whole, Sci::SCI_CHARPOSITIONFROMPOINT, static_cast<unsigned long>(x), y))
        << "hit at x " << x;
    ASSERT_EQ(Send(*editor, Sci::SCI_POINTXFROMPOSITION, 0, hit),
              Send(*whole, Sci::SCI_POINTXFROMPOSITION, 0, hit))
        << "caret before the character hit at x " << x;
  }
  EXPECT_TRUE(DrawingOf(*editor) == DrawingOf(*whole))
      << "the view is drawn otherwise than by an editor that measured the whole line";
}

INSTANTIATE_TEST_SUITE_P(Views, ShownFarAway, testing::ValuesIn(Cases), CaseName());

}  // namespace
