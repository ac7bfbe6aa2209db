// SPDX-License-Identifier: GPL-3.0-or-later
// GoogleTest entry point for the tests that need a real Wayland compositor: one Weston of the
// run's own, and the layer's Qt application on it as a native client. Without Weston the tests
// skip (see WestonRunning).
#include <gtest/gtest.h>

#include <optional>

#include "support/Weston.h"
#include "vcl/Application.h"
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
  testing::InitGoogleTest(&argc, argv);
  std::optional<Weston> weston;
  // Listing the tests needs no compositor.
  if (!GTEST_FLAG_GET(list_tests) && Weston::Available()) weston.emplace();
  running = weston && weston->Running();
  if (running) {
    xDisplay = weston->XDisplay();
    qputenv("WAYLAND_DISPLAY", Weston::SocketName().toLatin1());
    qputenv("XDG_RUNTIME_DIR", weston->RuntimeDirectory().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "wayland");
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  qunsetenv("DISPLAY");
  Application->Initialize();
  const int result = RUN_ALL_TESTS();
  Application->Shutdown();
  return result;
}
