// SPDX-License-Identifier: GPL-3.0-or-later
// Accessibility switched on, as a screen reader switches it on when it starts listening.
#pragma once

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

class ScreenReaderListening {
 public:
  ScreenReaderListening() { Platform()->setActive(true); }
  ~ScreenReaderListening() { Platform()->setActive(false); }
  ScreenReaderListening(const ScreenReaderListening&) = delete;
  ScreenReaderListening& operator=(const ScreenReaderListening&) = delete;

 private:
  static QPlatformAccessibility* Platform() {
    return QGuiApplicationPrivate::platformIntegration()->accessibility();
  }
};
