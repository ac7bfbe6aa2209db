// SPDX-License-Identifier: GPL-3.0-or-later
// wl-paste replaced for a test: a shell script of that name first in PATH, which records the
// arguments of each run and then does what the test asks (stands in for an owner, or runs the
// real wl-paste). PATH is as it was once the holder ends.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class WlPasteOnPath {
 public:
  // body: the shell script's lines after the recording, run with the arguments wl-paste got.
  explicit WlPasteOnPath(const QString& body) : path_(qgetenv("PATH")) {
    QFile script(directory_.filePath(QStringLiteral("wl-paste")));
    if (!script.open(QIODevice::WriteOnly)) return;
    script.write(QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\n").arg(RunsFile()).toLocal8Bit() +
                 body.toLocal8Bit());
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", directory_.path().toLocal8Bit() + ':' + path_);
  }
  ~WlPasteOnPath() { qputenv("PATH", path_); }
  WlPasteOnPath(const WlPasteOnPath&) = delete;
  WlPasteOnPath& operator=(const WlPasteOnPath&) = delete;

  // The arguments of each run so far, one line a run.
  QStringList Runs() const {
    QFile runs(RunsFile());
    if (!runs.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(runs.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

 private:
  QString RunsFile() const { return directory_.filePath(QStringLiteral("runs")); }

  QTemporaryDir directory_;
  QByteArray path_;
};
