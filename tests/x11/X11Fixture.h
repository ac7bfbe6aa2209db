// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on an X server of the run's own, beside other programs that own or read the
// clipboard and PRIMARY.
#pragma once

#include "support/OwnDisplayStart.h"
#include "window/WindowFixture.h"

// What became of the run's X server: the tests skip without Xvfb and fail when it did not start.
const OwnDisplayStart& XServerStart();

class X11Fixture : public WindowFixture {
 protected:
  void SetUp() override {
    XServerStart().RequireIt();
    if (IsSkipped() || HasFatalFailure()) return;
    WindowFixture::SetUp();
  }
};
