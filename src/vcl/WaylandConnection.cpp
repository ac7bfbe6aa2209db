// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaylandConnection.h"

#include <qpa/qplatformnativeinterface.h>

#include <QGuiApplication>
#include <cstdlib>

// Qt 6.4 has no public face for its Wayland connection; its platform hands the display out as a
// named resource.
wl_display* QtWaylandDisplay() {
  if (!QGuiApplication::platformName().startsWith(u"wayland")) return nullptr;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (native == nullptr) return nullptr;
  return static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
}

const char* WaylandDisplayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && *name != '\0' ? name : "wayland-0";
}
