// SPDX-License-Identifier: GPL-3.0-or-later
// How the start-up probes tell their test what they have reached: one line at a time on standard
// output, each flushed at once, since a probe may end without flushing it (a lost display ends it
// from inside Qt).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "app/HeapSortM.h"

inline void Say(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// "running WINDOW", WINDOW the main window's X id in decimal: the loop runs and the test can
// reach the window from outside.
inline void SayRunning() {
  Say("running " + std::to_string(static_cast<unsigned long long>(Form2->Widget()->winId())));
}
