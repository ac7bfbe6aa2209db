#include "StatusBar.h"

#include <QLabel>

void TStatusPanel::SetText(const UnicodeString& text) {
  if (text == text_) return;
  text_ = text;
  if (view_) view_->setText(text_.ToQString());
}
