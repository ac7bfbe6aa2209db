// SPDX-License-Identifier: GPL-3.0-or-later
#include "Controls.h"

#include <QEvent>
#include <algorithm>
#include <utility>

#include "Form.h"

// Re-aligns its control to the bottom edge whenever the parent widget changes size.
class TControl::BottomAligner : public QObject {
 public:
  explicit BottomAligner(QWidget* control) : QObject(control), control_(control) {
    control_->parentWidget()->installEventFilter(this);
    Align();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) Align();
    return QObject::eventFilter(watched, event);
  }

 private:
  void Align() {
    const QWidget* parent = control_->parentWidget();
    control_->setGeometry(0, parent->height() - control_->height(), parent->width(),
                          control_->height());
  }

  QWidget* control_;
};

// Keeps its control's distances to the anchored edges of the parent widget whenever the parent
// changes size. The reference is the control's bounds and the parent's size when it was placed.
class TControl::AnchorKeeper : public QObject {
 public:
  AnchorKeeper(QWidget* control, TAnchors anchors) : control_(control), anchors_(anchors) {
    control_->parentWidget()->installEventFilter(this);
    TakeReference();
  }

  // The control's present bounds, in its parent's present size, become the ones to keep.
  void TakeReference() {
    placed_ = control_->geometry();
    parentSize_ = control_->parentWidget()->size();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && control_ != nullptr) Follow();
    return QObject::eventFilter(watched, event);
  }

 private:
  void Follow() {
    const QSize grown = control_->parentWidget()->size() - parentSize_;
    const auto [left, width] = Follow(placed_.left(), placed_.width(), grown.width(),
                                      TAnchorKind::Left, TAnchorKind::Right);
    const auto [top, height] = Follow(placed_.top(), placed_.height(), grown.height(),
                                      TAnchorKind::Top, TAnchorKind::Bottom);
    control_->setGeometry(left, top, width, height);
  }

  // The start and length, along one direction, of a control placed at start with length when its
  // parent has grown by grown (negative when it shrank) in that direction.
  std::pair<int, int> Follow(int start, int length, int grown, TAnchorKind near,
                             TAnchorKind far) const {
    const bool nearAnchored = anchors_.Contains(near);
    const bool farAnchored = anchors_.Contains(far);
    if (nearAnchored && farAnchored) return {start, std::max(0, length + grown)};
    if (farAnchored) return {start + grown, length};
    if (nearAnchored) return {start, length};
    return {start + grown / 2, length};
  }

  QPointer<QWidget> control_;
  TAnchors anchors_;
  QRect placed_;
  QSize parentSize_;
};

TControl::TControl(TForm* form, QWidget* widget) : TComponent(form), form_(form), widget_(widget) {
  widget_->setParent(form->Widget());
  form->InsertControl(this);
}

TControl::~TControl() {
  form_->RemoveControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  widget_->setGeometry(left, top, width, height);
  if (anchorKeeper_) anchorKeeper_->TakeReference();
}

void TControl::SetAnchors(TAnchors anchors) {
  anchors_ = anchors;
  anchorKeeper_.reset();
  if (anchors != DefaultAnchors) anchorKeeper_ = std::make_unique<AnchorKeeper>(widget_, anchors);
}

void TControl::SetAccessibleName(const UnicodeString& name) {
  widget_->setAccessibleName(name.ToQString());
}

void TControl::SetAccessibleDescription(const UnicodeString& description) {
  widget_->setAccessibleDescription(description.ToQString());
}

void TControl::SetAlign(TAlign align) {
  if (align == TAlign::Bottom && !bottomAligned_) {
    new BottomAligner(widget_);  // owned by the widget
    bottomAligned_ = true;
  }
}

void TControl::SetFont(const TFont& font) {
  widget_->setFont(ToQFont(font));
}

void TControl::SetTabOrder(int tabOrder) {
  tabOrder_ = tabOrder;
}

QFont ToQFont(const TFont& font) {
  QFont qfont;
  QStringList families{font.Name.ToQString()};
  if (font.Charset == TFontCharset::ChineseBig5) {
    families << QStringLiteral("Noto Sans CJK TC") << QStringLiteral("WenQuanYi Micro Hei");
  }
  qfont.setFamilies(families);
  qfont.setPixelSize(font.Height < 0 ? -font.Height : font.Height);
  return qfont;
}
