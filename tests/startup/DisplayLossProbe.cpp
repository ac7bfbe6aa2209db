// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up with one step scheduled on its message loop, for the tests of a display
// that goes away under the running program:
//   display_loss_probe idle          the window shown and the loop idle
//   display_loss_probe sort LINES    "Integer排序" running on LINES numbers
//   display_loss_probe exit          exit(1) called from inside the loop, as Qt's X11 platform does
// Prints "running WINDOW" (the main window's X id, in decimal) once the loop is idle or the sort
// has made its first progress report; the sort then waits there for a line on standard input
// before it goes on, so a test can take the display away in the middle of it. Prints "sorted"
// should the sort come to its end. Standard output is flushed at each line: the process may end
// without flushing it. Ends with the status the program's own entry would return.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/HeapSortM.h"
#include "startup/ProbeOutput.h"
#include "startup/ProgramStartUp.h"
#include "support/MessagePumpProbe.h"

namespace {

std::string Numbers(int lines) {
  std::string text;
  unsigned state = 12345;
  for (int k = 0; k < lines; ++k) {
    state = state * 1103515245u + 12345u;
    text += std::to_string(static_cast<int>(state >> 1) % 2000001 - 1000000) + '\n';
  }
  return text;
}

void Sort(int lines) {
  Form2->Memo1->SetUtf8Lines(Numbers(lines));
  bool reported = false;
  const MessagePumpProbe probe(Form2->StatusBar1->Panels()->Items(2), [&reported] {
    if (reported) return;
    reported = true;
    SayRunning();
    char line[16];
    if (std::fgets(line, sizeof line, stdin) == nullptr) Say("no go-ahead on standard input");
  });
  Form2->Button1->Click();
  Say("sorted");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view step = argc >= 2 ? argv[1] : "";
  const int lines = argc >= 3 ? std::atoi(argv[2]) : 0;
  if (step != "idle" && step != "exit" && !(step == "sort" && lines > 0)) {
    std::fprintf(stderr, "usage: %s idle | sort LINES | exit\n", argv[0]);
    return 2;
  }
  const ProgramStartUp startUp;
  return startUp.Run([step, lines] {
    if (step == "idle") SayRunning();
    if (step == "sort") Sort(lines);
    if (step == "exit") std::exit(1);
  });
}
