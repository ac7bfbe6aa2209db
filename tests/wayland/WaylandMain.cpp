// SPDX-License-Identifier: GPL-3.0-or-later
// GoogleTest entry point for the tests that need a real Wayland compositor: one Weston of the
// run's own, and the layer's Qt application on it as a native client. Without Weston the tests
// skip; with a Weston (or its Xvfb) that does not start they fail (see WestonStart).
#include <optional>

#include "support/OwnDisplayTestMain.h"
#include "support/Weston.h"
#include "wayland/WaylandFixture.h"

namespace {
OwnDisplayStart start{"needs Weston and Xvfb (the testing set installs them)"};
QString xDisplay;
}  // namespace

const OwnDisplayStart& WestonStart() {
  return start;
}

QString WestonXDisplay() {
  return xDisplay;
}

int main(int argc, char** argv) {
  std::optional<Weston> weston;
  return RunAllTestsOnOwnDisplay(argc, argv, "DISPLAY", [&weston]() -> DisplayVariables {
    if (!Weston::Available()) return {};
    if (!weston.emplace().Running()) {
      start.Failed(weston->Failure().toStdString());
      return {};
    }
    start.Served();
    xDisplay = weston->XDisplay();
    return {{"WAYLAND_DISPLAY", Weston::SocketName().toLatin1()},
            {"XDG_RUNTIME_DIR", weston->RuntimeDirectory().toLocal8Bit()},
            {"QT_QPA_PLATFORM", "wayland"}};
  });
}
