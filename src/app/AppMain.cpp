// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppMain.h"

#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <new>

#include "app/HeapSortM.h"
#include "vcl/Application.h"

namespace {

// Tells Qt who the program is, before its application exists: the version the build declares, and
// the desktop entry that lets Wayland compositors give the window its menu entry's name and icon.
void DescribeProgram() {
  QCoreApplication::setApplicationVersion(QStringLiteral(HEAPSORT_DEMO_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("heapsort-demo"));
}

// Whether Qt has somewhere to open the window: an X11 or Wayland display, or a platform the user
// chose. Without one, Qt would abort with advice to reinstall the program.
bool HasGraphicalSession() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// The exception being handled as the Exception to show.
Exception StartUpFailure() {
  try {
    throw;
  } catch (const Exception& error) {
    return error;
  } catch (const std::bad_alloc&) {
    return Exception(u"Out of memory");  // what() names only the type
  } catch (const std::exception& error) {
    return Exception(UnicodeString(AnsiString(error.what())));
  } catch (...) {
    return Exception(u"");
  }
}

}  // namespace

void ShowStartUpFailure() {
  Application->ShowException(StartUpFailure());
}

int AppMain() {
  if (!HasGraphicalSession()) {
    std::fputs(
        "heapsort-demo: needs a graphical session, but neither DISPLAY nor WAYLAND_DISPLAY is "
        "set\n",
        stderr);
    return 1;
  }
  DescribeProgram();
  try {
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    Application->CreateForm(&Form2);
    Application->Run();
  } catch (...) {
    ShowStartUpFailure();
  }
  return 0;
}
