// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// A control's extent along one direction as the window shrinks by d pixels in that direction:
// from start - startRate * d to end - endRate * d.
struct Extent {
  double start, end, startRate, endRate;
};

Extent ExtentOf(const TControl& control, bool vertical) {
  const QRect bounds = control.Widget()->geometry();
  const double start = vertical ? bounds.top() : bounds.left();
  const double end = start + (vertical ? bounds.height() : bounds.width());
  if (control.Align() == TAlign::Bottom) {
    return vertical ? Extent{start, end, 1, 1} : Extent{start, end, 0, 1};
  }
  const TAnchors anchors = control.Anchors();
  const bool nearAnchored = anchors.Contains(vertical ? TAnchorKind::Top : TAnchorKind::Left);
  const bool farAnchored = anchors.Contains(vertical ? TAnchorKind::Bottom : TAnchorKind::Right);
  if (nearAnchored && farAnchored) return {start, end, 0, 1};
  if (farAnchored) return {start, end, 1, 1};
  if (nearAnchored) return {start, end, 0, 0};
  return {start, end, 0.5, 0.5};
}

// The most the gap from a (before) to b (after) lets the window shrink; none when it never closes.
double ShrinkBeforeGapCloses(const Extent& a, const Extent& b) {
  const double closing = b.startRate - a.endRate;
  if (closing <= 0) return std::numeric_limits<double>::infinity();
  return std::max(0.0, (b.start - a.end) / closing);
}

// How far apart a and b are along one direction, and how fast that gap closes as the window
// shrinks; a negative gap means they overlap along it.
std::pair<double, double> GapAndClosing(const Extent& a, const Extent& b) {
  if (a.end <= b.start) return {b.start - a.end, b.startRate - a.endRate};
  if (b.end <= a.start) return {a.start - b.end, a.startRate - b.endRate};
  return {-1, 0};
}

// What assistive technology hears of a form's window: a window, where Qt would offer a plain
// top-level widget as a filler.
QAccessibleInterface* AccessibleForm(const QString& className, QObject* object) {
  if (className != QLatin1String("QWidget") || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (!widget->isWindow()) return nullptr;
  return new QAccessibleWidget(widget, QAccessible::Window);  // Qt's accessibility cache owns it
}

}  // namespace

TForm::TForm(TComponent* owner) : TComponent(owner), widget_(std::make_unique<QWidget>()) {
  static const bool installed = [] {
    QAccessible::installFactory(AccessibleForm);
    return true;
  }();
  (void)installed;
}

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

void TForm::KeepControlsApart(int smallestExtent) {
  const QSize designed = widget_->size();
  int shrink[2] = {0, 0};
  for (const bool vertical : {false, true}) {
    double most = vertical ? designed.height() : designed.width();
    for (const TControl* control : controls_) {
      const Extent along = ExtentOf(*control, vertical);
      const double length = along.end - along.start;
      const double shortest = std::min<double>(smallestExtent, length);
      if (along.endRate > along.startRate) {
        most = std::min(most, (length - shortest) / (along.endRate - along.startRate));
      }
      if (along.startRate > 0) most = std::min(most, along.start / along.startRate);
      for (const TControl* other : controls_) {
        if (other == control) continue;
        const Extent otherAlong = ExtentOf(*other, vertical);
        if (along.end > otherAlong.start) continue;  // each pair once, control first
        // Apart across as well, they stay apart while the gap across does not close.
        const auto [gapAcross, closingAcross] =
            GapAndClosing(ExtentOf(*control, !vertical), ExtentOf(*other, !vertical));
        if (gapAcross >= 0 && closingAcross <= 0) continue;
        most = std::min(most, ShrinkBeforeGapCloses(along, otherAlong));
      }
    }
    shrink[vertical] = static_cast<int>(std::floor(most));
  }
  widget_->setMinimumSize(designed.width() - shrink[0], designed.height() - shrink[1]);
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
