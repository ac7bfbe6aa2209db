// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up as its entry runs it, for the start-up tests and the probes they start,
// which schedule steps on the message loop before it runs.
#pragma once

#include <QTimer>
#include <functional>

#include "app/AppMain.h"
#include "vcl/Application.h"

// Makes the layer's application at once, as the entry does before the window, and ends it when
// this goes, also when a check fails on the way.
class ProgramStartUp {
 public:
  ProgramStartUp() { Application->Initialize(); }
  ~ProgramStartUp() { Application->Shutdown(); }
  ProgramStartUp(const ProgramStartUp&) = delete;
  ProgramStartUp& operator=(const ProgramStartUp&) = delete;

  // Runs the rest of the program's entry, firstStep (if any) called once its message loop runs;
  // returns the status the entry would return.
  int Run(const std::function<void()>& firstStep = {}) const {
    if (firstStep) QTimer::singleShot(0, firstStep);
    return AppMain();
  }
};
