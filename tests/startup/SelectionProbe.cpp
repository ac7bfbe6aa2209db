// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up with the memo's lines replaced and all of them selected with Ctrl+A, for
// the test of what X11 offers other programs as the selection:
//   selection_probe TEXT    TEXT (UTF-8, lines each followed by LF) in the memo, then Ctrl+A
// Prints "selected" once the text is selected, then goes on answering other programs from its
// message loop until it is ended.
#include <QTest>
#include <cstdio>
#include <string>

#include "app/HeapSortM.h"
#include "startup/ProbeOutput.h"
#include "startup/ProgramStartUp.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s TEXT\n", argv[0]);
    return 2;
  }
  const std::string text = argv[1];
  const ProgramStartUp startUp;
  return startUp.Run([&text] {
    Form2->Memo1->SetUtf8Lines(text);
    QTest::keyClick(Form2->Memo1->Widget(), Qt::Key_A, Qt::ControlModifier);
    Say("selected");
  });
}
