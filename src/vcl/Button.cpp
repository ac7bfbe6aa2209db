#include "Button.h"

#include <QPushButton>

#include "Application.h"

TButton::TButton(TForm* form) : TControl(form, new QPushButton) {  // the form takes the button
  QObject::connect(static_cast<QPushButton*>(Widget()), &QPushButton::clicked, Widget(),
                   [this] { Click(); });
}

void TButton::SetCaption(const UnicodeString& caption) {
  static_cast<QPushButton*>(Widget())->setText(caption.ToQString());
}

UnicodeString TButton::Caption() const {
  return UnicodeString(static_cast<QPushButton*>(Widget())->text());
}

void TButton::Click() {
  if (!onClick_) return;
  RunEventHandler(this, [this] { onClick_(this); });
}
