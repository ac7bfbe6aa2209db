// SPDX-License-Identifier: GPL-3.0-or-later
// What a QScintilla editor shows of one line, as the measurement tests compare it: where the
// caret goes before each character, which character each point of the line hits, and the line as
// drawn. Built twice, against our QScintilla and against Debian's shared one, so that the two
// can be held against each other.
#pragma once

#include <QImage>
#include <QString>
#include <memory>
#include <string>

class QsciScintillaBase;

// A shown editor in a fixed font and size, without margins, caret or scroll bars, holding text.
std::unique_ptr<QsciScintillaBase> LaidOutEditor(const std::string& text);

// Caret and hit-test positions of the editor's first line, one fact a line:
// "caret POSITION X" at each character start and at the end, "hit X POSITION NEAREST" at each
// pixel from before the line's start to past its end.
QString PositionsOf(QsciScintillaBase& editor);

// The editor as drawn.
QImage DrawingOf(QsciScintillaBase& editor);
