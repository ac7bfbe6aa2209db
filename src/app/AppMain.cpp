// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppMain.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <vector>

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

// The display Qt is about to open, as the user set it.
QByteArray DisplayName() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  const bool wayland = platform.startsWith("wayland") ||
                       (platform.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"));
  return wayland ? "Wayland display \"" + qgetenv("WAYLAND_DISPLAY") + '"'
                 : "display \"" + qgetenv("DISPLAY") + '"';
}

// While Qt opens the display: its complaints are held back, and a display it cannot open ends
// the program with one line that names it and status 1, instead of Qt's abort with advice to
// reinstall. Once the display is open, what was held back goes to the usual handler.
class DisplayOpening {
 public:
  DisplayOpening() : usual_(qInstallMessageHandler(&Hold)) {}
  ~DisplayOpening() {
    qInstallMessageHandler(usual_);
    for (const Held& message : held()) usual_(message.type, {}, message.text);
    held().clear();
  }
  DisplayOpening(const DisplayOpening&) = delete;
  DisplayOpening& operator=(const DisplayOpening&) = delete;

 private:
  struct Held {
    QtMsgType type;
    QString text;
  };
  static std::vector<Held>& held() {
    static std::vector<Held> messages;
    return messages;
  }
  static void Hold(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
      std::fprintf(stderr, "heapsort-demo: cannot open the %s\n", DisplayName().constData());
      std::_Exit(1);
    }
    held().push_back({type, text});
  }

  QtMessageHandler usual_;
};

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
    {
      const DisplayOpening opening;
      Application->Initialize();
    }
    Application->SetMainFormOnTaskBar(true);
    Application->CreateForm(&Form2);
    Application->Run();
  } catch (...) {
    ShowStartUpFailure();
  }
  return 0;
}
