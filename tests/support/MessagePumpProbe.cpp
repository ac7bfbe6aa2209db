// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MessagePumpProbe.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// Keeps one event of a privately registered type circulating through the Qt queue, so that each
// delivery marks a pass.
const QEvent::Type PumpEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

MessagePumpProbe::MessagePumpProbe(const TStatusPanel* panel, std::function<void()> onPump)
    : panel_(panel), onPump_(std::move(onPump)) {
  QCoreApplication::postEvent(this, new QEvent(PumpEvent));
}

MessagePumpProbe::~MessagePumpProbe() {
  QCoreApplication::removePostedEvents(this);
}

void MessagePumpProbe::customEvent(QEvent* event) {
  if (event->type() != PumpEvent) return;
  seen_.push_back(panel_ != nullptr ? panel_->Text() : UnicodeString());
  // Posted before the action runs, so a nested event loop or an exception there still finds the
  // next event pending.
  QCoreApplication::postEvent(this, new QEvent(PumpEvent));
  if (onPump_) onPump_();
}
