// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on an X server of the run's own, beside other programs that own or read the
// clipboard and PRIMARY.
#pragma once

#include <optional>

#include "window/WindowFixture.h"

// Whether the run's X server started; the tests skip without it.
bool XServerRunning();

class X11Fixture : public WindowFixture {
 protected:
  void SetUp() override {
    if (!XServerRunning()) GTEST_SKIP() << "needs Xvfb (the testing set installs it)";
    WindowFixture::SetUp();
  }
};
