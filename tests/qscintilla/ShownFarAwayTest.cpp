// SPDX-License-Identifier: GPL-3.0-or-later
// A line so long that the editor measures it only around what is shown, the caret and the places
// asked about, brought into view far from where it was first measured (End, Home again, a scroll
// to its middle, a click there). What is shown then is held against an editor that has measured
// the whole line, scrolled so that the same character is at the same place: the same drawing, the
// same caret positions and the same hit-test results at every pixel of the view, also after
// questions about places far left of the view (whose answers must not move what is shown) and far
// right of it (whose answers must agree with the caret positions there).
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

// Further from the view than the editor measures around it (4096 pixels either side).
constexpr long BeyondMeasured = 3 * 4096;

// Scrolls the view to the line's middle, as the scroll bar would, the caret left at the start.
void ScrollToMiddle(Sci& editor) {
  const long end = Send(editor, Sci::SCI_POINTXFROMPOSITION, 0, LineEnd(editor));
  Send(editor, Sci::SCI_SETXOFFSET, static_cast<unsigned long>(end / 2));
  editor.repaint();
}

// Asks, as a drag past the left edge or the program would, which characters lie left of the view
// and where some characters before the view are.
void AskLeftOfView(Sci& editor) {
  const long y = Middle(editor);
  for (long x = -1; x > -BeyondMeasured; x -= 97) {
    Send(editor, Sci::SCI_CHARPOSITIONFROMPOINT, static_cast<unsigned long>(x), y);
  }
  const long shown = Send(editor, Sci::SCI_CHARPOSITIONFROMPOINT, 0, y);
  for (long position = 1; position < shown; position += 499) {
    Send(editor, Sci::SCI_POINTXFROMPOSITION, 0,
         Send(editor, Sci::SCI_POSITIONBEFORE, static_cast<unsigned long>(position)));
  }
}

// Asks, as a drag past the right edge would, which characters lie far right of the view: each
// answer is the character whose caret positions enclose the place asked about, and stays so.
void AskRightOfView(Sci& editor) {
  const long y = Middle(editor);
  for (long x = editor.width() + BeyondMeasured; x < editor.width() + 2 * BeyondMeasured;
       x += 211) {
    const long hit = Send(editor, Sci::SCI_CHARPOSITIONFROMPOINT, static_cast<unsigned long>(x), y);
    const long after = Send(editor, Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(hit));
    EXPECT_LE(Send(editor, Sci::SCI_POINTXFROMPOSITION, 0, hit), x)
        << "caret before the hit at x " << x;
    EXPECT_GE(Send(editor, Sci::SCI_POINTXFROMPOSITION, 0, after), x)
        << "caret after the hit at x " << x;
    EXPECT_EQ(hit, Send(editor, Sci::SCI_CHARPOSITIONFROMPOINT, static_cast<unsigned long>(x), y))
        << "hit at x " << x << " asked again";
  }
}

struct FarAway {
  const char* name;
  // Brings a part of the line far from its start into view, as a person would.
  std::function<void(Sci&)> bring;
  // Asks about the editor once it is shown and before it is compared.
  std::function<void(Sci&)> ask = [](Sci&) {};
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
    {"ScrolledToMiddle", [](Sci& editor) { ScrollToMiddle(editor); }},
    {"ClickFarRightAfterScroll",
     [](Sci& editor) {
       ScrollToMiddle(editor);
       QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier,
                         QPoint(editor.viewport()->width() - 2, static_cast<int>(Middle(editor))));
       editor.repaint();
     }},
    {"AskedAboutLeftOfView", [](Sci& editor) { ScrollToMiddle(editor); }, AskLeftOfView},
    {"AskedAboutRightOfView", [](Sci& editor) { ScrollToMiddle(editor); }, AskRightOfView},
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
  GetParam().ask(*editor);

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
