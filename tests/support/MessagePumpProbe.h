// SPDX-License-Identifier: GPL-3.0-or-later
// Watches the message pump from outside: at every pass that dispatches pending events it records
// the text a status panel shows, then runs an optional action.
#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "vcl/StatusBar.h"

class MessagePumpProbe : public QObject {
 public:
  // Starts watching; the probe keeps one event pending, re-posted at each pass. Qt delivers an
  // event posted during dispatch only on the next pass, so there is one record per pass.
  explicit MessagePumpProbe(const TStatusPanel* panel, std::function<void()> onPump = {});
  ~MessagePumpProbe() override;

  const std::vector<UnicodeString>& Seen() const { return seen_; }

 protected:
  void customEvent(QEvent* event) override;

 private:
  const TStatusPanel* panel_;
  std::function<void()> onPump_;
  std::vector<UnicodeString> seen_;
};
