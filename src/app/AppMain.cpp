#include "app/AppMain.h"

#include <QGuiApplication>

#include "app/HeapSortM.h"
#include "vcl/Application.h"

namespace {

// Tells Qt who the program is, before its application exists: the version the build declares, and
// the desktop entry that lets Wayland compositors give the window its menu entry's name and icon.
void DescribeProgram() {
  QCoreApplication::setApplicationVersion(QStringLiteral(HEAPSORT_DEMO_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("heapsort-demo"));
}

}  // namespace

int AppMain() {
  DescribeProgram();
  try {
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    Application->CreateForm(&Form2);
    Application->Run();
  } catch (const Exception& error) {
    Application->ShowException(error);
  } catch (...) {
    Application->ShowException(Exception(u""));
  }
  return 0;
}
