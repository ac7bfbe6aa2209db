// SPDX-License-Identifier: GPL-3.0-or-later
// One click of a command on a long text, with the nth large C allocation of the click failing:
//   write_back_probe COMMAND LINES NTH      (COMMAND 1 "Integer排序", 2 "Short排序", 3
//   "Strings排序")
// Prints "fired F reports R old O sorted S" (each 0 or 1): whether the allocation failed, whether
// the click was reported, whether the editor then holds its old text, or the sorted one. A crash
// shows as the process's own end.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FailingMalloc.h"
#include "app/HeapSortM.h"
#include "vcl/Application.h"

namespace {

constexpr std::size_t LargeAllocation = 1024 * 1024;

UnicodeString TestText(int lines, bool strings) {
  std::string text;
  unsigned state = 12345;
  for (int k = 0; k < lines; ++k) {
    state = state * 1103515245u + 12345u;
    text += strings ? "line " + std::to_string(state % 1000003) + " of the text"
                    : std::to_string(static_cast<int>(state >> 1) % 2000001 - 1000000);
    text += '\n';
  }
  return UnicodeString(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s COMMAND LINES NTH\n", argv[0]);
    return 2;
  }
  const int command = std::atoi(argv[1]);
  const int lines = std::atoi(argv[2]);
  const long nth = std::atol(argv[3]);
  Application->Initialize();
  Application->CreateForm(&Form2);
  int reports = 0;
  Application->SetOnException([&reports](TObject*, const Exception&) { ++reports; });
  TButton* button = command == 1 ? Form2->Button1 : command == 2 ? Form2->Button2 : Form2->Button3;
  TCustomMemo* editor = command == 3 ? static_cast<TCustomMemo*>(Form2->RichEdit1) : Form2->Memo1;

  const UnicodeString input = TestText(lines, command == 3);
  editor->Lines()->SetText(input);
  const UnicodeString old = editor->Text();
  button->Click();
  const UnicodeString sorted = editor->Text();
  editor->Lines()->SetText(input);

  FailNthLargeAllocation(nth, LargeAllocation);
  button->Click();
  const bool fired = LargeAllocationFailed();

  const UnicodeString after = editor->Text();
  std::printf("fired %d reports %d old %d sorted %d\n", fired, reports, after == old,
              after == sorted);
  Application->Shutdown();
  return 0;
}
