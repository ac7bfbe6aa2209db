// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up with a paste of the clipboard into the memo, for the test of a request
// to close the window while a paste fails:
//   paste_probe
// Prints "running WINDOW" (the main window's X id, in decimal) once the loop runs, then "pasting"
// just before Ctrl+V in the memo, whose transfer allows a second of silence. Each error box is
// printed as "box: MESSAGE" and dismissed, as a person would; "closed" is printed when the main
// window closes. Ends with the status the program's
// own entry would return. Standard output is flushed at each line.
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <string>

#include "app/HeapSortM.h"
#include "startup/ProbeOutput.h"
#include "startup/ProgramStartUp.h"

namespace {

// Half a second after it shows, as a person takes a moment to read it: by then the events held
// during the paste have reached the box's own loop.
void DismissErrorBoxes(QTimer& poll) {
  QObject::connect(&poll, &QTimer::timeout, [] {
    static QPointer<QMessageBox> seen;
    static QDeadlineTimer readFor;
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    if (box != seen) {
      seen = box;
      readFor = QDeadlineTimer(500);
    } else if (readFor.hasExpired()) {
      Say("box: " + box->text().toStdString());
      box->accept();
    }
  });
  poll.start(20);
}

// Prints "closed" when the main window closes.
class CloseWatch : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) Say("closed");
    return false;
  }
};

}  // namespace

int main() {
  const ProgramStartUp startUp;
  QTimer poll;
  DismissErrorBoxes(poll);
  CloseWatch watch;
  return startUp.Run([&watch] {
    Form2->Widget()->installEventFilter(&watch);
    SayRunning();
    Form2->Memo1->SetTransferSilenceLimit(std::chrono::seconds(1));
    Say("pasting");
    QTest::keyClick(Form2->Memo1->Widget(), Qt::Key_V, Qt::ControlModifier);
  });
}
