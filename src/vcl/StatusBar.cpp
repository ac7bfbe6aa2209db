// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include "Exception.h"

namespace {

constexpr int PanelSpacing = 2;  // between panels, as native status bars leave it

// The widgets of a status bar and of its panels, told apart from other widgets so that assistive
// technology gets them described as what they are.
class BarView : public QWidget {};
class PanelView : public QLabel {};

// A panel as assistive technology sees it: static text named "<panel name>: <text>", its text also
// as its value. The name follows the text without an event of its own; AnnounceChanges sends one.
class PanelAccessible : public QAccessibleWidget {
 public:
  explicit PanelAccessible(PanelView* view) : QAccessibleWidget(view, QAccessible::StaticText) {}

  QString text(QAccessible::Text kind) const override {
    const QString shown = static_cast<const PanelView*>(widget())->text();
    switch (kind) {
      case QAccessible::Name: {
        const QString name = widget()->accessibleName();
        if (shown.isEmpty()) return name;
        return name.isEmpty() ? shown : name + QStringLiteral(": ") + shown;
      }
      case QAccessible::Value:
        return shown;
      default:
        return QAccessibleWidget::text(kind);
    }
  }
};

QAccessibleInterface* DescribeToAssistiveTechnology(const QString&, QObject* object) {
  if (auto* panel = dynamic_cast<PanelView*>(object)) return new PanelAccessible(panel);
  if (auto* bar = dynamic_cast<BarView*>(object)) {
    return new QAccessibleWidget(bar, QAccessible::StatusBar);
  }
  return nullptr;
}

}  // namespace

TStatusPanel::TStatusPanel() = default;

TStatusPanel::~TStatusPanel() = default;

void TStatusPanel::SetText(const UnicodeString& text) {
  if (text == text_) return;
  text_ = text;
  changedSinceAnnounced_ = true;
  if (!view_) return;
  const qint64 shownAgo = sinceShown_.isValid() ? sinceShown_.elapsed() : RepaintInterval;
  if (shownAgo >= RepaintInterval) {
    ShowText();
  } else if (!catchUp_->isActive()) {
    catchUp_->start(static_cast<int>(RepaintInterval - shownAgo));
  }
}

void TStatusPanel::Place(QLabel* view) {
  view_ = view;
  catchUp_ = std::make_unique<QTimer>();
  catchUp_->setSingleShot(true);
  QObject::connect(catchUp_.get(), &QTimer::timeout, catchUp_.get(), [this] { ShowText(); });
}

void TStatusPanel::SetAccessibleName(const UnicodeString& name) {
  if (view_) view_->setAccessibleName(name.ToQString());
}

void TStatusPanel::AnnounceChanges() {
  if (!changedSinceAnnounced_ || !view_) return;
  changedSinceAnnounced_ = false;
  if (catchUp_->isActive()) ShowText();
  QAccessibleEvent nameChanged(view_.data(), QAccessible::NameChanged);
  QAccessible::updateAccessibility(&nameChanged);
}

void TStatusPanel::ShowText() {
  catchUp_->stop();
  if (view_) view_->setText(text_.ToQString());
  sinceShown_.start();
}

TStatusPanels::TStatusPanels(QWidget* bar) : layout_(new QHBoxLayout(bar)) {  // bar owns it
  QAccessible::installFactory(DescribeToAssistiveTechnology);  // once: Qt ignores a repeat
  layout_->setContentsMargins(0, PanelSpacing, 0, 0);
  layout_->setSpacing(PanelSpacing);
}

TStatusPanel* TStatusPanels::Add(int width) {
  if (!panels_.empty()) {
    QLabel* previousLast = panels_.back()->view_;
    layout_->setStretchFactor(previousLast, 0);
    previousLast->setFixedWidth(panels_.back()->width_);
  }
  auto panel = std::make_unique<TStatusPanel>();
  panel->width_ = width;
  panel->Place(new PanelView);  // the layout gives it to the bar
  panel->view_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->view_->setMinimumWidth(width);
  // Named from the start: Qt announces every text change of a label without a name.
  panel->view_->setAccessibleName(QStringLiteral("Panel %1").arg(Count() + 1));
  layout_->addWidget(panel->view_, 1);
  panels_.push_back(std::move(panel));
  return panels_.back().get();
}

TStatusPanel* TStatusPanels::Items(int index) const {
  RequireListIndex(index, Count());
  return panels_[static_cast<size_t>(index)].get();
}

TStatusBar::TStatusBar(TForm* form)
    : TControl(form, new BarView),  // the form's widget takes the bar
      panels_(std::make_unique<TStatusPanels>(Widget())) {
  SetAlign(TAlign::Bottom);
}

void TStatusBar::AnnounceChanges() {
  for (int k = 0; k < panels_->Count(); ++k) panels_->Items(k)->AnnounceChanges();
}
