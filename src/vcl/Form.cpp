// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <algorithm>

TForm::TForm(TComponent* owner) : TComponent(owner), widget_(std::make_unique<QWidget>()) {}

TForm::~TForm() {
  // The controls refer to widgets that widget_ owns: let them go first.
  DestroyComponents();
}

void TForm::SetCaption(const UnicodeString& caption) {
  widget_->setWindowTitle(caption.ToQString());
}

void TForm::SetClientSize(int width, int height) {
  widget_->resize(width, height);
}

void TForm::SetFont(const TFont& font) {
  widget_->setFont(ToQFont(font));
}

void TForm::SetIcon(const QIcon& icon) {
  widget_->setWindowIcon(icon);
}

void TForm::Show() {
  ArrangeTabOrder();
  if (position_ == TPosition::ScreenCenter) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = widget_->frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      widget_->move(frame.topLeft());
    }
  }
  widget_->show();
}

void TForm::Close() {
  widget_->close();
}

void TForm::AnnounceChanges() {
  for (TControl* control : controls_) control->AnnounceChanges();
}

void TForm::ArrangeTabOrder() {
  std::vector<TControl*> ordered;
  std::copy_if(controls_.begin(), controls_.end(), std::back_inserter(ordered),
               [](const TControl* control) { return control->TabOrder() >= 0; });
  std::stable_sort(ordered.begin(), ordered.end(), [](const TControl* a, const TControl* b) {
    return a->TabOrder() < b->TabOrder();
  });
  for (size_t k = 1; k < ordered.size(); ++k) {
    QWidget::setTabOrder(ordered[k - 1]->Widget(), ordered[k]->Widget());
  }
}
