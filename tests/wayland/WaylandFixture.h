// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a native client of a Weston of the run's own, beside other programs that
// offer or read the clipboard there (wl-clipboard).
#pragma once

#include <QString>

#include "window/WindowFixture.h"

// Whether the run's compositor started; the tests skip without it.
bool WestonRunning();
// The X display the run's Weston runs in; empty when it did not start.
QString WestonXDisplay();

class WaylandFixture : public WindowFixture {
 protected:
  void SetUp() override {
    if (!WestonRunning()) GTEST_SKIP() << "needs Weston and Xvfb (the testing set installs them)";
    WindowFixture::SetUp();
  }
};
