// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppMain.h"

#include <unistd.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <vector>

#include "app/HeapSortM.h"
#include "vcl/Application.h"
#include "vcl/WaylandConnection.h"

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

// One platform Qt tries, as the start-up error names it: an X or Wayland display by the name the
// user set for it, or else the platform plugin, which then could not be loaded.
QByteArray WhatFailsToOpen(const QByteArray& platform) {
  if (platform == "xcb") return "open the display \"" + qgetenv("DISPLAY") + '"';
  if (platform.startsWith("wayland"))
    return "open the Wayland display \"" + qgetenv("WAYLAND_DISPLAY") + '"';
  return "load the platform plugin \"" + platform + '"';
}

// What Qt tried to open, as the user set it: each platform QT_QPA_PLATFORM lists (names
// separated by ';', each with its options after ':'), or else each display that is set, as Qt
// tries the Wayland display and the X display in turn. Joined with " or ".
QByteArray WhatFailedToOpen() {
  QByteArrayList platforms;
  const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
  for (const QByteArray& entry : chosen.split(';')) {
    const QByteArray platform = entry.split(':').constFirst().trimmed();
    if (!platform.isEmpty()) platforms << platform;
  }
  if (platforms.isEmpty()) {
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) platforms << "xcb";
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) platforms << "wayland";
    if (platforms.isEmpty()) platforms << "xcb";  // Qt's own choice when nothing says otherwise
  }
  QByteArrayList tried;
  for (const QByteArray& platform : platforms) tried << WhatFailsToOpen(platform);
  return tried.join(" or ");
}

// While Qt opens the display: its complaints are held back, and a display it cannot open ends
// the program with one line that names what was tried and status 1, instead of Qt's abort with
// advice to reinstall. Once the display is open, what was held back goes to the usual handler.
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
      std::fprintf(stderr, "heapsort-demo: cannot %s\n", WhatFailedToOpen().constData());
      std::_Exit(1);
    }
    held().push_back({type, text});
  }

  QtMessageHandler usual_;
};

// Whether the connection to the X display has broken: the server ended, or killed this client as
// xkill does. False on other platforms.
bool XConnectionBroken() {
  const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (application == nullptr) return false;
  const auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr && xcb_connection_has_error(x11->connection()) != 0;
}

// While the message loop runs, idle or inside a command: should the connection to the display
// break, Qt's X11 platform writes a line of its own and calls exit(1) from inside the loop, and
// exit's teardown would run under the live loop and its widgets; its Wayland platform writes its
// line from each thread that meets the broken connection, its own reader's and the GUI thread's,
// and ends the process. The watch sees Qt's line first: it says what happened on one line of its
// own instead, and ends the process at once with status 1, running nothing more (no teardown, no
// leak check: what is left is the system's to reclaim). Every other message goes on to the usual
// handler.
class DisplayLossWatch {
 public:
  DisplayLossWatch() {
    wayland() = QtWaylandDisplay();
    usual() = qInstallMessageHandler(&Watch);
  }
  ~DisplayLossWatch() { qInstallMessageHandler(usual()); }
  DisplayLossWatch(const DisplayLossWatch&) = delete;
  DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;

 private:
  static QtMessageHandler& usual() {
    static QtMessageHandler handler = nullptr;
    return handler;
  }
  // Qt's Wayland connection, taken on the GUI thread: the watch runs on any thread.
  static wl_display*& wayland() {
    static wl_display* display = nullptr;
    return display;
  }
  static bool WaylandConnectionBroken() {
    return wayland() != nullptr && wl_display_get_error(wayland()) != 0;
  }
  // Writes the one line and ends the process; a second thread that gets here waits for the end,
  // so that the line is written once and whole.
  [[noreturn]] static void SayLost(const char* what, const char* name) {
    static std::atomic_flag said = ATOMIC_FLAG_INIT;
    if (said.test_and_set()) {
      for (;;) pause();
    }
    std::fprintf(stderr, "heapsort-demo: lost the connection to the %s \"%s\"\n", what, name);
    std::_Exit(1);
  }
  static void Watch(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (XConnectionBroken()) SayLost("display", qgetenv("DISPLAY").constData());
    if (WaylandConnectionBroken()) SayLost("Wayland display", WaylandDisplayName());
    usual()(type, context, text);
  }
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
  // A write to a display connection that has just gone would end the program by SIGPIPE, before
  // Qt sees the connection fail and the loss is told on its one line.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    {
      const DisplayOpening opening;
      Application->Initialize();
    }
    Application->SetMainFormOnTaskBar(true);
    Application->CreateForm(&Form2);
    const DisplayLossWatch watch;
    Application->Run();
  } catch (...) {
    ShowStartUpFailure();
  }
  return 0;
}
