// SPDX-License-Identifier: GPL-3.0-or-later
// A long line typed into at its start, in its middle and at its end, then undone: after each key
// the line is laid out as a fresh editor lays out the same text (no width kept from before the
// change), the text comes back byte for byte, and the caret is where a person expects it.
#include <Qsci/qsciscintillabase.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "LayoutReport.h"
#include "support/CaseName.h"

namespace {

using Sci = QsciScintillaBase;

// Long enough that its layout keeps its pieces' widths, in runs long enough to be cut.
constexpr size_t LineBytes = 24'000;

// Units after one another, numbered, so that no stretch of the line repeats: its cuts fall where
// its own bytes say, not only where a piece grows too long.
std::string Numbered(const std::string& unit) {
  std::string line;
  for (int k = 0; line.size() < LineBytes; ++k) line += unit + std::to_string(k) + ' ';
  return line;
}

// Ideographs alone, drawn from a stretch of the CJK block so that no stretch of them repeats.
std::string Ideographs() {
  std::string line;
  for (std::uint32_t k = 0; line.size() < LineBytes; ++k) {
    const std::uint32_t ideograph = 0x4E00 + (k * 7919 + k / 13) % 0x1000;
    line += static_cast<char>(0xE0 | (ideograph >> 12));
    line += static_cast<char>(0x80 | ((ideograph >> 6) & 0x3F));
    line += static_cast<char>(0x80 | (ideograph & 0x3F));
  }
  return line;
}

struct LongLineEdit {
  const char* name;
  std::string line;
  // Where the keys go, as a share of the line.
  double where;
  QString typed;
};

const std::string AsciiWords = Numbered("lorem ipsum AVA Tea dolor");
// Each as wide as the others, so each step of the caret is the same.
const std::string IdeographsAlone = Ideographs();
const std::string Mixed = Numbered("abc שלום e\u0301 😀 مرحبا 排序");

const LongLineEdit Edits[] = {
    {"AsciiAtStart", AsciiWords, 0.0, "x1 "},
    {"AsciiInMiddle", AsciiWords, 0.5, "x1 "},
    {"AsciiAtEnd", AsciiWords, 1.0, "x1 "},
    {"IdeographsAtStart", IdeographsAlone, 0.0, "中"},
    {"IdeographsInMiddle", IdeographsAlone, 0.5, "中文"},
    {"IdeographsAtEnd", IdeographsAlone, 1.0, "中"},
    {"MixedScriptsInMiddle", Mixed, 0.5, "Zé "},
};

long Send(Sci& editor, unsigned int message, unsigned long wParam = 0, long lParam = 0) {
  return editor.SendScintilla(message, wParam, lParam);
}

std::string TextOf(Sci& editor) {
  const long length = Send(editor, Sci::SCI_GETLENGTH);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  editor.SendScintilla(Sci::SCI_GETTEXT, static_cast<unsigned long>(length + 1), text.data());
  text.resize(static_cast<size_t>(length));
  return text;
}

// The caret's x before each character of the first line and at its end, from the line's start,
// with the line shown from its start.
std::vector<long> CaretXs(Sci& editor) {
  Send(editor, Sci::SCI_SETXOFFSET, 0);
  std::vector<long> xs;
  const long end = Send(editor, Sci::SCI_GETLINEENDPOSITION, 0);
  for (long position = 0;;) {
    xs.push_back(Send(editor, Sci::SCI_POINTXFROMPOSITION, 0, position));
    if (position >= end) break;
    position = Send(editor, Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
  }
  return xs;
}

// The character start nearest to share of the line.
long PositionAt(Sci& editor, double share) {
  const long end = Send(editor, Sci::SCI_GETLINEENDPOSITION, 0);
  const long guess = static_cast<long>(share * static_cast<double>(end));
  return guess >= end
             ? end
             : Send(editor, Sci::SCI_POSITIONBEFORE, static_cast<unsigned long>(guess + 1));
}

// A key that types text, as a keyboard layout for its script sends it.
void TypeKey(Sci& editor, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
  QApplication::sendEvent(&editor, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
  QApplication::sendEvent(&editor, &release);
}

void ExpectLaidOutAsNew(Sci& editor, const char* when) {
  const auto fresh = LaidOutEditor(TextOf(editor));
  EXPECT_EQ(CaretXs(editor), CaretXs(*fresh)) << when;
}

void PrintTo(const LongLineEdit& edit, std::ostream* out) {
  *out << edit.name;
}

class LongLine : public testing::TestWithParam<LongLineEdit> {};

TEST_P(LongLine, TypedIntoThenUndone) {
  const LongLineEdit& edit = GetParam();
  const auto editor = LaidOutEditor(edit.line);
  Send(*editor, Sci::SCI_EMPTYUNDOBUFFER);
  const long at = PositionAt(*editor, edit.where);
  const std::string typedBytes = edit.typed.toStdString();

  Send(*editor, Sci::SCI_GOTOPOS, static_cast<unsigned long>(at));
  editor->repaint();
  for (const QChar key : edit.typed) {
    TypeKey(*editor, QString(key));
    editor->repaint();
  }
  std::string expected = edit.line;
  expected.insert(static_cast<size_t>(at), typedBytes);
  ASSERT_EQ(TextOf(*editor), expected);
  EXPECT_EQ(Send(*editor, Sci::SCI_GETCURRENTPOS), at + static_cast<long>(typedBytes.size()));
  ExpectLaidOutAsNew(*editor, "after typing");

  for (int undo = 0; undo < 10 && Send(*editor, Sci::SCI_CANUNDO) != 0; ++undo) {
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    editor->repaint();
  }
  ASSERT_EQ(TextOf(*editor), edit.line);
  EXPECT_EQ(Send(*editor, Sci::SCI_GETCURRENTPOS), at);
  ExpectLaidOutAsNew(*editor, "after undoing");
}

INSTANTIATE_TEST_SUITE_P(Edits, LongLine, testing::ValuesIn(Edits), CaseName());

// A line of ideographs alone moves the caret by the same step at each character, however the
// line is cut into pieces to be measured; a cut inside a character would show as a wrong step.
TEST(LongLine, IdeographsStepEvenly) {
  const auto editor = LaidOutEditor(IdeographsAlone);
  const std::vector<long> xs = CaretXs(*editor);
  ASSERT_GT(xs.size(), 2u);
  std::vector<long> steps(xs.size() - 1);
  std::adjacent_difference(xs.begin() + 1, xs.end(), steps.begin());
  steps[0] = xs[1] - xs[0];
  const auto [narrowest, widest] = std::minmax_element(steps.begin(), steps.end());
  EXPECT_GT(*narrowest, 0);
  EXPECT_LE(*widest - *narrowest, 1) << "steps from " << *narrowest << " to " << *widest;
}

}  // namespace
