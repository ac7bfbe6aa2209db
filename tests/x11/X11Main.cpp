// SPDX-License-Identifier: GPL-3.0-or-later
// GoogleTest entry point for the tests that need a real X server: one Xvfb of the run's own, and
// the layer's Qt application on it. Without Xvfb the tests skip (see XServerRunning).
#include <gtest/gtest.h>

#include <optional>

#include "support/XServer.h"
#include "vcl/Application.h"
#include "x11/X11Fixture.h"

namespace {
bool running = false;
}

bool XServerRunning() {
  return running;
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::optional<XServer> server;
  // Listing the tests needs no server.
  if (!GTEST_FLAG_GET(list_tests) && !XServer::Program().isEmpty()) server.emplace();
  running = server && !server->Display().isEmpty();
  if (running) {
    qputenv("DISPLAY", server->Display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  qunsetenv("WAYLAND_DISPLAY");
  Application->Initialize();
  const int result = RUN_ALL_TESTS();
  Application->Shutdown();
  return result;
}
