// SPDX-License-Identifier: GPL-3.0-or-later
#include "Button.h"

#include <QPushButton>

#include "Application.h"
#include "Form.h"

TButton::TButton(TForm* form) : TControl(form, new QPushButton) {  // the form takes the button
  auto* button = static_cast<QPushButton*>(Widget());
  // Tab reaches the button and shows its focus; Space presses it, and so do Enter and Return,
  // which a push button outside a dialog takes only when it is an auto-default button.
  button->setFocusPolicy(Qt::StrongFocus);
  button->setAutoDefault(true);
  QObject::connect(button, &QPushButton::clicked, button, [this] { Click(); });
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
  Form()->AnnounceChanges();
}
