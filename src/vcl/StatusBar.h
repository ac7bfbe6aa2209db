// Status bar panels.
#pragma once

#include <QPointer>

#include "UnicodeString.h"

class QLabel;

// One panel of a status bar: a text and a width. A panel not placed on a status bar only keeps
// its text.
class TStatusPanel {
 public:
  TStatusPanel() = default;
  TStatusPanel(const TStatusPanel&) = delete;
  TStatusPanel& operator=(const TStatusPanel&) = delete;

  const UnicodeString& Text() const { return text_; }
  // Shows text; setting the text the panel already has does nothing.
  void SetText(const UnicodeString& text);

 private:
  UnicodeString text_;
  QPointer<QLabel> view_;
};
