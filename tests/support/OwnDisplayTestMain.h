// SPDX-License-Identifier: GPL-3.0-or-later
// What the entry points of the suites that need a display of the run's own (an X server, a
// Wayland compositor) share: the display started unless the tests are only listed, and the
// layer's Qt application on it.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <functional>
#include <utility>
#include <vector>

#include "vcl/Application.h"

// The environment variables that lead Qt to a display, the platform among them.
using DisplayVariables = std::vector<std::pair<const char*, QByteArray>>;

// Runs the tests named in argv with the layer's Qt application on the display startDisplay
// started, which must outlive the run. startDisplay is not called when the tests are only
// listed; it returns the display's variables, or none when there is no display (then the
// application is offscreen and the tests skip or fail themselves, see OwnDisplayStart).
// otherDisplay names the variable of the other kind of display, unset so that Qt cannot fall back
// to it. Returns RUN_ALL_TESTS' status.
inline int RunAllTestsOnOwnDisplay(int argc, char** argv, const char* otherDisplay,
                                   const std::function<DisplayVariables()>& startDisplay) {
  testing::InitGoogleTest(&argc, argv);
  DisplayVariables display;
  if (!GTEST_FLAG_GET(list_tests)) display = startDisplay();
  if (display.empty()) display = {{"QT_QPA_PLATFORM", "offscreen"}};
  for (const auto& [variable, value] : display) qputenv(variable, value);
  qunsetenv(otherDisplay);
  Application->Initialize();
  const int result = RUN_ALL_TESTS();
  Application->Shutdown();
  return result;
}
