// SPDX-License-Identifier: GPL-3.0-or-later
// User input held while a step runs beside the window: keys and clicks that reach a window
// meanwhile, as Qt's Wayland platform hands them over in the middle of a step, act once the step
// has ended, in the order they came; a modal box a handler shows meanwhile takes its own.
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "support/MessagePumpProbe.h"
#include "vcl/BesideWindow.h"
#include "window/WindowFixture.h"

namespace {

using HeldInput = WindowFixture;

// A step beside the window whose work ends once during has run in one of the window's passes.
void StepWhile(const std::function<void()>& during) {
  std::atomic<bool> done{false};
  int passes = 0;
  MessagePumpProbe probe(nullptr, [&] {
    if (++passes != 3) return;
    during();
    done = true;
  });
  AwaitBesideWindow([&done] {
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds{1});
  });
}

// A key typed into the memo and a click on "Integer排序" during a step: neither acts before the
// step ends, then both act in the order they came, the typed line sorted with the others.
TEST_F(HeldInput, KeysAndClicksDuringAStepActAfterItInTheirOrder) {
  TMemo* memo = form_->Memo1;
  memo->SetUtf8Lines("2\n1\n");
  memo->Widget()->setFocus();
  QWindow* window = form_->Widget()->windowHandle();
  QWidget* button = form_->Button1->Widget();
  const QPoint onButton = button->mapTo(button->window(), button->rect().center());

  StepWhile([&] {
    QTest::keyClick(window, Qt::Key_9);
    QTest::mouseClick(window, Qt::LeftButton, {}, onButton);
  });
  const std::string afterTheStep(memo->Utf8Text());
  QCoreApplication::processEvents();

  EXPECT_EQ(afterTheStep, "2\n1\n") << "input acted in the middle of the step";
  EXPECT_EQ(memo->Utf8Text(), "1\n92\n");
}

// An error box a handler shows during a step takes the key that closes it; held, the box would
// wait for good.
TEST_F(HeldInput, AModalBoxShownDuringAStepTakesItsKeys) {
  int answer = 0;
  StepWhile([&answer] {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Heap sort"), QStringLiteral("failed"),
                    QMessageBox::Ok);
    QTimer::singleShot(0, &box, [&box] { QTest::keyClick(box.windowHandle(), Qt::Key_Return); });
    QTimer::singleShot(5000, &box, [&box] { box.done(0); });  // the key was held
    answer = box.exec();
  });

  EXPECT_EQ(answer, QMessageBox::Ok);
}

}  // namespace
