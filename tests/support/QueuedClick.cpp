// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/QueuedClick.h"

#include <qpa/qwindowsysteminterface.h>

#include <QWidget>
#include <QWindow>

// Maps the button's centre to form and screen coordinates, then hands Qt's window system queue a
// press and a release. The form needs a native window already, since windowHandle() is null before
// that.
void QueueClick(TForm& form, TButton* button) {
  QWidget* target = button->Widget();
  const QPointF local = target->mapTo(form.Widget(), target->rect().center());
  const QPointF global = form.Widget()->mapToGlobal(local);
  QWindow* window = form.Widget()->windowHandle();
  QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
      window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
  // No button remains held after a release.
  QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
      window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}
