// SPDX-License-Identifier: GPL-3.0-or-later
// GoogleTest entry point for the tests that need a real Wayland compositor: one Weston of the
// run's own, and the layer's Qt application on it as a native client. Without Weston the tests
// skip (see WestonRunning).
#include <optional>

#include "support/OwnDisplayTestMain.h"
#include "support/Weston.h"
#include "wayland/WaylandFixture.h"

namespace {
bool running = false;
QString xDisplay;
}  // namespace

bool WestonRunning() {
  return running;
}

QString WestonXDisplay() {
  return xDisplay;
}

int main(int argc, char** argv) {
  std::optional<Weston> weston;
  return RunAllTestsOnOwnDisplay(argc, argv, "DISPLAY", [&weston]() -> DisplayVariables {
    if (!Weston::Available()) return {};
    running = weston.emplace().Running();
    if (!running) return {};
    xDisplay = weston->XDisplay();
    return {{"WAYLAND_DISPLAY", Weston::SocketName().toLatin1()},
            {"XDG_RUNTIME_DIR", weston->RuntimeDirectory().toLocal8Bit()},
            {"QT_QPA_PLATFORM", "wayland"}};
  });
}
