// SPDX-License-Identifier: GPL-3.0-or-later
// One action on the shown window with 1 in RATE allocations of any size failing at random:
//   small_failure_probe ACTION LINES SEED RATE    (ACTION integer, short, strings or paste)
// A command sorts LINES lines; a paste puts LINES lines over all of the rich edit's LINES lines
// (Ctrl+A, then Ctrl+V). Prints "failed F reports R old O result S readonly W": how many
// allocations failed, how many failures were reported, whether the editor then holds its old
// text or the action's result (each 0 or 1), and whether it was left read-only. A call of
// std::terminate prints "terminate" on standard error before the abort; a crash shows as the
// process's own end.
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "FailingMalloc.h"
#include "app/HeapSortM.h"
#include "vcl/Application.h"

namespace {

std::string TestText(int lines, unsigned state, const char* word) {
  std::string text;
  for (int k = 0; k < lines; ++k) {
    state = state * 1103515245u + 12345u;
    text += word + std::to_string(static_cast<int>(state >> 1) % 2000001 - 1000000) + '\n';
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s integer|short|strings|paste LINES SEED RATE\n", argv[0]);
    return 2;
  }
  std::set_terminate([] {
    std::fputs("terminate\n", stderr);
    std::abort();
  });
  const std::string_view action = argv[1];
  const int lines = std::atoi(argv[2]);
  const unsigned long seed = std::strtoul(argv[3], nullptr, 10);
  const unsigned long rate = std::strtoul(argv[4], nullptr, 10);
  Application->Initialize();
  Application->CreateForm(&Form2);
  Form2->Show();
  int reports = 0;
  Application->SetOnException([&reports](TObject*, const Exception&) { ++reports; });
  const bool paste = action == "paste";
  TButton* button = action == "integer" ? Form2->Button1
                    : action == "short" ? Form2->Button2
                                        : Form2->Button3;
  TCustomMemo* editor = action == "integer" || action == "short"
                            ? static_cast<TCustomMemo*>(Form2->Memo1)
                            : static_cast<TCustomMemo*>(Form2->RichEdit1);

  editor->SetUtf8Lines(TestText(lines, 12345, action == "strings" ? "line " : ""));
  const std::string old(editor->Utf8Text());
  std::string result;
  if (paste) {
    result = TestText(lines, 777, "pasted ");
    QApplication::clipboard()->setText(QString::fromStdString(result));
    QTest::keyClick(editor->Widget(), Qt::Key_A, Qt::ControlModifier);
  } else {
    button->Click();
    result = editor->Utf8Text();
    editor->SetUtf8Lines(old);
  }
  QCoreApplication::processEvents();

  FailAtRandom(seed, rate);
  if (paste) {
    QTest::keyClick(editor->Widget(), Qt::Key_V, Qt::ControlModifier);
  } else {
    button->Click();
  }
  QCoreApplication::processEvents();  // the paint that shows the outcome
  const long failed = StopFailingAtRandom();

  const std::string_view after = editor->Utf8Text();
  std::printf("failed %ld reports %d old %d result %d readonly %d\n", failed, reports, after == old,
              after == result, editor->Busy());
  Application->Shutdown();
  return 0;
}
