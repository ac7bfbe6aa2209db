// SPDX-License-Identifier: GPL-3.0-or-later
// The program's connection to a Wayland compositor, as Qt's Wayland platform opened it: for the
// layer's own talks with the compositor beside Qt's (the clipboard's transfers), and for telling
// that the connection broke.
#pragma once

struct wl_display;

// Qt's connection to the compositor; null when the platform is not Wayland. Call on the GUI
// thread, once the application exists; the connection lives as long as the application.
wl_display* QtWaylandDisplay();

// The compositor's name, as the user gave it (WAYLAND_DISPLAY), or the one Wayland takes then.
const char* WaylandDisplayName();
