// SPDX-License-Identifier: GPL-3.0-or-later
// Writes, for each measured text, what Debian's shared, unpatched QScintilla shows of it: NAME.txt
// (the caret and hit-test positions) and NAME.png (the drawing), into the folder it is given.
// The measurement tests hold our build against these.
// Usage: unpatched_layout FOLDER
#include <Qsci/qsciscintillabase.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "LayoutReport.h"
#include "MeasuredTexts.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: unpatched_layout FOLDER\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  for (const MeasuredText& text : MeasuredTexts()) {
    const auto editor = LaidOutEditor(text.bytes);
    QFile positions(folder.filePath(QString::fromLatin1(text.name) + ".txt"));
    if (!positions.open(QIODevice::WriteOnly) ||
        positions.write(PositionsOf(*editor).toUtf8()) < 0 ||
        !DrawingOf(*editor).save(folder.filePath(QString::fromLatin1(text.name) + ".png"))) {
      std::fprintf(stderr, "unpatched_layout: cannot write into %s\n", argv[1]);
      return 1;
    }
  }
  return 0;
}
