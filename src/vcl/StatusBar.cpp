#include "StatusBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include "Exception.h"

namespace {

constexpr int PanelSpacing = 2;  // between panels, as native status bars leave it

}  // namespace

TStatusPanel::TStatusPanel() = default;

TStatusPanel::~TStatusPanel() = default;

void TStatusPanel::SetText(const UnicodeString& text) {
  if (text == text_) return;
  text_ = text;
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

void TStatusPanel::ShowText() {
  catchUp_->stop();
  if (view_) view_->setText(text_.ToQString());
  sinceShown_.start();
}

TStatusPanels::TStatusPanels(QWidget* bar) : layout_(new QHBoxLayout(bar)) {  // bar owns it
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
  panel->Place(new QLabel);  // the layout gives it to the bar
  panel->view_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->view_->setMinimumWidth(width);
  layout_->addWidget(panel->view_, 1);
  panels_.push_back(std::move(panel));
  return panels_.back().get();
}

TStatusPanel* TStatusPanels::Items(int index) const {
  RequireListIndex(index, Count());
  return panels_[static_cast<size_t>(index)].get();
}

TStatusBar::TStatusBar(TForm* form)
    : TControl(form, new QWidget),  // the form's widget takes the bar
      panels_(std::make_unique<TStatusPanels>(Widget())) {
  SetAlign(TAlign::Bottom);
}
