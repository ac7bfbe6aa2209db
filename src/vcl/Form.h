// SPDX-License-Identifier: GPL-3.0-or-later
// A top-level window holding controls.
#pragma once

#include <memory>
#include <vector>

#include "Classes.h"
#include "Controls.h"
#include "UnicodeString.h"

enum class TPosition { Designed, ScreenCenter };

class TForm : public TComponent {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  void SetCaption(const UnicodeString& caption);
  // The size of the area inside the frame, in pixels.
  void SetClientSize(int width, int height);
  void SetPosition(TPosition position) { position_ = position; }
  void SetFont(const TFont& font);
  void SetIcon(const QIcon& icon);

  // From now on the window does not shrink below the size at which, following their anchors and
  // alignment from where they are now, two controls would overlap, a control would leave the
  // window, or a stretching control would be shorter than smallestExtent (or than it is now, when
  // that is shorter). Sizes are the layout's own pixels, so this holds at any scale factor.
  void KeepControlsApart(int smallestExtent);

  // Shows the window, first putting its controls in tab order and placing it as Position asks.
  void Show();
  // Closes the window. Closing the main form ends the message loop once the event being handled
  // returns; the form itself stays until the application is destroyed.
  void Close();

  // Lets each control tell assistive technology what the command that just ended changed in it.
  void AnnounceChanges();

  QWidget* Widget() const { return widget_.get(); }

 private:
  friend class TControl;
  void InsertControl(TControl* control) { controls_.push_back(control); }
  void RemoveControl(TControl* control) { std::erase(controls_, control); }
  void ArrangeTabOrder();

  std::unique_ptr<QWidget> widget_;
  std::vector<TControl*> controls_;
  TPosition position_ = TPosition::Designed;
};
