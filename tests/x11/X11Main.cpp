// SPDX-License-Identifier: GPL-3.0-or-later
// GoogleTest entry point for the tests that need a real X server: one Xvfb of the run's own, and
// the layer's Qt application on it. Without Xvfb the tests skip (see XServerRunning).
#include <optional>

#include "support/OwnDisplayTestMain.h"
#include "support/XServer.h"
#include "x11/X11Fixture.h"

namespace {
bool running = false;
}

bool XServerRunning() {
  return running;
}

int main(int argc, char** argv) {
  std::optional<XServer> server;
  return RunAllTestsOnOwnDisplay(argc, argv, "WAYLAND_DISPLAY", [&server]() -> DisplayVariables {
    if (XServer::Program().isEmpty()) return {};
    running = !server.emplace().Display().isEmpty();
    if (!running) return {};
    return {{"DISPLAY", server->Display().toLatin1()}, {"QT_QPA_PLATFORM", "xcb"}};
  });
}
