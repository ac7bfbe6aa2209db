// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeldInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <utility>

#include "Application.h"
#include "editor/TransferRules.h"

namespace {

// What a person does: the events Qt's platforms hand a window for the keyboard, the mouse, the
// wheel, touch and a tablet.
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
      return true;
    default:
      return false;
  }
}

bool IsEscape(const QEvent& event) {
  return static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape;
}

}  // namespace

TInputHold::~TInputHold() {
  if (holders_ > 0 && QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeEventFilter(this);
  }
}

void TInputHold::Begin() noexcept {
  if (holders_++ > 0) return;
  QCoreApplication::instance()->installEventFilter(this);
}

void TInputHold::End() noexcept {
  if (--holders_ > 0) return;
  QCoreApplication::instance()->removeEventFilter(this);
  escapeDown_ = false;
  std::vector<THeld> held = std::move(held_);
  held_.clear();
  // Posted, they come after what the step has posted, in the order they came; a posted event is
  // no longer the platform's, so a holder that begins before they are delivered keeps them again,
  // still ahead of anything newer.
  for (THeld& one : held) {
    if (one.window) QCoreApplication::postEvent(one.window, one.event.release());
  }
}

bool TInputHold::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::ShortcutOverride && QGuiApplication::modalWindow() == nullptr) {
    // The focused control claims the key, so that no shortcut acts on it mid-step; the key
    // itself comes to the window next, and is kept there.
    event->accept();
    return true;
  }
  // Only what the platform hands a window: a control's own events come from its window's
  // handling of these, which happens when they are posted back. A modal box a step's handler
  // shows (an error) takes its input, as it would in its own loop on X11, or nobody could close it.
  if (!IsUserInput(type) || !watched->isWindowType()) return false;
  if (QGuiApplication::modalWindow() != nullptr) return false;
  if (GivesUp(watched, *event)) return true;
  Keep(watched, *event);
  return true;
}

bool TInputHold::GivesUp(const QObject* watched, const QEvent& event) {
  const QEvent::Type type = event.type();
  if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !IsEscape(event)) return false;
  if (type == QEvent::KeyRelease) return std::exchange(escapeDown_, false);
  if (escape_.cancel == nullptr || (escape_.in != nullptr && escape_.in != watched)) return false;
  escape_.cancel->Cancel();
  escapeDown_ = true;
  return true;
}

void TInputHold::Keep(QObject* window, const QEvent& event) {
  try {
    // A run of moves is kept as its last: only where the pointer went matters to what follows.
    if (event.type() == QEvent::MouseMove && !held_.empty() && held_.back().window == window &&
        held_.back().event->type() == QEvent::MouseMove) {
      held_.back().event.reset(event.clone());
      return;
    }
    held_.push_back({window, std::unique_ptr<QEvent>(event.clone())});
  } catch (...) {
    // Without room to keep it the event is dropped: it must not act mid-step.
  }
}

THeldInput::THeldInput() noexcept : hold_(Application->InputHold()) {
  if (hold_ != nullptr) hold_->Begin();
}

THeldInput::THeldInput(const QWindow* escapeIn, TTransferCancel& cancel) noexcept : THeldInput() {
  if (hold_ == nullptr) return;
  outerEscape_ = hold_->Escape();
  escapes_ = true;
  hold_->SetEscape({escapeIn, &cancel});
}

THeldInput::~THeldInput() {
  if (hold_ == nullptr) return;
  if (escapes_) hold_->SetEscape(outerEscape_);
  hold_->End();
}
