// SPDX-License-Identifier: GPL-3.0-or-later
// A push button with a caption and a click handler.
#pragma once

#include <functional>

#include "Controls.h"

class TButton : public TControl {
 public:
  using TNotifyEvent = std::function<void(TObject* sender)>;

  explicit TButton(TForm* form);

  void SetCaption(const UnicodeString& caption);
  UnicodeString Caption() const;
  // Runs on each click with this button as sender, inside the application's exception guard.
  void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }
  const TNotifyEvent& OnClick() const { return onClick_; }
  // Runs the click handler as a click by the user would, then lets the form announce what the
  // command changed.
  void Click();

 private:
  TNotifyEvent onClick_;
};
