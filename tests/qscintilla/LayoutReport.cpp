// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayoutReport.h"

#include <Qsci/qsciscintillabase.h>

#include <QApplication>
#include <QFont>

namespace {

// The editor's size and font size are fixed, so pixel positions and drawings taken from two
// separate builds can be compared directly.
constexpr int EditorWidth = 640;
constexpr int EditorHeight = 40;
constexpr int FontSize = 11;
// Hit tests start this far before the line and end this far after it.
constexpr int HitMargin = 4;

long Send(QsciScintillaBase& editor, unsigned int message, unsigned long wParam = 0,
          long lParam = 0) {
  return editor.SendScintilla(message, wParam, lParam);
}

}  // namespace

std::unique_ptr<QsciScintillaBase> LaidOutEditor(const std::string& text) {
  auto editor = std::make_unique<QsciScintillaBase>();
  QsciScintillaBase& e = *editor;
  Send(e, QsciScintillaBase::SCI_SETCODEPAGE, QsciScintillaBase::SC_CP_UTF8);
  e.SendScintilla(QsciScintillaBase::SCI_STYLESETFONT, QsciScintillaBase::STYLE_DEFAULT,
                  "DejaVu Sans");
  Send(e, QsciScintillaBase::SCI_STYLESETSIZE, QsciScintillaBase::STYLE_DEFAULT, FontSize);
  // This copies the default style to all the others, so it must come after the font and size are
  // set or they would not reach the text.
  Send(e, QsciScintillaBase::SCI_STYLECLEARALL);
  for (unsigned long margin = 0; margin < 5; ++margin) {
    Send(e, QsciScintillaBase::SCI_SETMARGINWIDTHN, margin, 0);
  }
  Send(e, QsciScintillaBase::SCI_SETCARETSTYLE, QsciScintillaBase::CARETSTYLE_INVISIBLE);
  Send(e, QsciScintillaBase::SCI_SETHSCROLLBAR, 0);
  Send(e, QsciScintillaBase::SCI_SETVSCROLLBAR, 0);
  Send(e, QsciScintillaBase::SCI_SETLAYOUTCACHE, QsciScintillaBase::SC_CACHE_PAGE);
  // The text is passed as a C string, so it would end at its first zero byte.
  e.SendScintilla(QsciScintillaBase::SCI_SETTEXT, static_cast<unsigned long>(0), text.c_str());
  Send(e, QsciScintillaBase::SCI_SETSEL, 0, 0);
  e.resize(EditorWidth, EditorHeight);
  e.show();
  // Delivers the pending show and paint events, so the editor is on screen before a caller
  // measures it.
  QApplication::processEvents();
  return editor;
}

QString PositionsOf(QsciScintillaBase& editor) {
  QString report;
  const long end = Send(editor, QsciScintillaBase::SCI_GETLINEENDPOSITION, 0);
  // The end is tested after the report, so the end position gets its own line and an empty line
  // still yields one. Steps go by character: "排\ty" gives 0, 3, 4 and 5.
  for (long position = 0;;) {
    const long x = Send(editor, QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position);
    report += QString::asprintf("caret %ld %ld\n", position, x);
    if (position >= end) break;
    position =
        Send(editor, QsciScintillaBase::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
  }
  const long lineEndX = Send(editor, QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, end);
  const long y = Send(editor, QsciScintillaBase::SCI_TEXTHEIGHT, 0) / 2;
  // Negative x values wrap in the cast to unsigned and are read back as signed. A line ending at x
  // 100 is probed from -4 to 104, which makes 109 hits.
  for (long x = -HitMargin; x <= lineEndX + HitMargin; ++x) {
    const long hit = Send(editor, QsciScintillaBase::SCI_CHARPOSITIONFROMPOINT,
                          static_cast<unsigned long>(x), y);
    const long nearest =
        Send(editor, QsciScintillaBase::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(x), y);
    report += QString::asprintf("hit %ld %ld %ld\n", x, hit, nearest);
  }
  return report;
}

QImage DrawingOf(QsciScintillaBase& editor) {
  // Images of different formats do not compare equal, so the drawing is brought to one fixed
  // format.
  return editor.grab().toImage().convertToFormat(QImage::Format_RGB32);
}
