// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a native client of a Weston of the run's own, beside other programs that
// offer or read the clipboard there (wl-clipboard).
#pragma once

#include <QString>

#include "support/OwnDisplayStart.h"
#include "window/WindowFixture.h"

// What became of the run's compositor: the tests skip without Weston or Xvfb and fail when either
// did not start.
const OwnDisplayStart& WestonStart();
// The X display the run's Weston runs in; empty when it did not start.
QString WestonXDisplay();

class WaylandFixture : public WindowFixture {
 protected:
  void SetUp() override {
    WestonStart().RequireIt();
    if (IsSkipped() || HasFatalFailure()) return;
    WindowFixture::SetUp();
  }
};
