// SPDX-License-Identifier: GPL-3.0-or-later
// GoogleTest entry point with the layer's Qt application in place, so tests can pump events and
// build widgets, and an exception that leaves an event goes where the program sends it.
#include <gtest/gtest.h>

#include "vcl/Application.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  Application->Initialize();
  const int result = RUN_ALL_TESTS();
  Application->Shutdown();
  return result;
}
