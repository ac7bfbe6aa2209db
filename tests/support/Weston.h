// SPDX-License-Identifier: GPL-3.0-or-later
// A Wayland compositor of a test's own, for what only a real compositor shows: Weston on its X11
// backend inside an X server of the test's own (its headless backend has no seat, so no input and
// no clipboard), its socket in a runtime directory of its own.
#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include "support/ServerProcess.h"
#include "support/XServer.h"

class Weston {
 public:
  static QString Program() { return QStandardPaths::findExecutable(QStringLiteral("weston")); }
  // Whether a test can have one: Weston and Xvfb are installed.
  static bool Available() { return !Program().isEmpty() && !XServer::Program().isEmpty(); }

  Weston() {
    if (x_.Display().isEmpty() || !runtime_.isValid()) return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), x_.Display());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    QProcess& compositor = compositor_.Process();
    compositor.setProcessEnvironment(environment);
    compositor.setStandardOutputFile(QProcess::nullDevice());
    // Weston serves once its socket is there.
    const QString socket = runtime_.filePath(Socket);
    listens_ =
        compositor_.Start(Program(),
                          {QStringLiteral("--backend=x11-backend.so"),
                           QStringLiteral("--socket=") + Socket, QStringLiteral("--use-pixman"),
                           QStringLiteral("--no-config"), QStringLiteral("--idle-time=0")},
                          [&socket](QProcess&) { return QFileInfo::exists(socket); });
  }

  // Whether the compositor came up and listens.
  bool Running() const { return listens_ && compositor_.Running(); }
  // Why it is not running, in a sentence: its X server's failure, its runtime directory's, or its
  // own (see ServerProcess::Failure); empty while it runs.
  QString Failure() const {
    if (Running()) return {};
    if (x_.Display().isEmpty()) return QStringLiteral("the X server for Weston: ") + x_.Failure();
    if (!runtime_.isValid())
      return QStringLiteral("no runtime directory for Weston: ") + runtime_.errorString();
    if (!listens_) return compositor_.Failure();
    return QStringLiteral("Weston ended after it had opened its socket");
  }
  // The environment of a native Wayland client of this compositor: no X display to fall back to.
  QProcessEnvironment ClientEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), Socket);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    return environment;
  }
  static QString SocketName() { return Socket; }
  // The X display Weston runs in: a key pressed on its keyboard Weston hands on to its clients.
  QString XDisplay() const { return x_.Display(); }
  QString RuntimeDirectory() const { return runtime_.path(); }

  // Ends the compositor and waits until it is gone.
  void Stop() { compositor_.Stop(); }

 private:
  static inline const QString Socket = QStringLiteral("wayland-test");

  XServer x_;
  QTemporaryDir runtime_;
  ServerProcess compositor_;  // last, so that it ends before its X server and runtime go
  bool listens_ = false;
};
