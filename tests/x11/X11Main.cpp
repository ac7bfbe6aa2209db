// SPDX-License-Identifier: GPL-3.0-or-later
// GoogleTest entry point for the tests that need a real X server: one Xvfb of the run's own, and
// the layer's Qt application on it. Without Xvfb the tests skip; with an Xvfb that does not start
// they fail (see XServerStart).
#include <optional>

#include "support/OwnDisplayTestMain.h"
#include "support/XServer.h"
#include "x11/X11Fixture.h"

namespace {
OwnDisplayStart start{"needs Xvfb (the testing set installs it)"};
}

const OwnDisplayStart& XServerStart() {
  return start;
}

int main(int argc, char** argv) {
  std::optional<XServer> server;
  return RunAllTestsOnOwnDisplay(argc, argv, "WAYLAND_DISPLAY", [&server]() -> DisplayVariables {
    if (XServer::Program().isEmpty()) return {};
    if (server.emplace().Display().isEmpty()) {
      start.Failed(server->Failure().toStdString());
      return {};
    }
    start.Served();
    return {{"DISPLAY", server->Display().toLatin1()}, {"QT_QPA_PLATFORM", "xcb"}};
  });
}
