// SPDX-License-Identifier: GPL-3.0-or-later
// A status bar and its panels.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <memory>
#include <vector>

#include "Controls.h"
#include "UnicodeString.h"

class QLabel;
class QHBoxLayout;
class QTimer;

// One panel of a status bar: a text and a width. A panel not placed on a status bar only keeps
// its text.
class TStatusPanel {
 public:
  TStatusPanel();
  ~TStatusPanel();
  TStatusPanel(const TStatusPanel&) = delete;
  TStatusPanel& operator=(const TStatusPanel&) = delete;

  const UnicodeString& Text() const { return text_; }
  // Takes text at once and shows it; setting the text the panel already has does nothing. A
  // panel redraws at most once per RepaintInterval: a text set sooner is shown when the interval
  // ends, so the panel always ends up showing the last text set.
  void SetText(const UnicodeString& text);

  // Progress reports may come thousands of times a second; redrawing each one would cost more
  // than the work they report on.
  static constexpr int RepaintInterval = 30;  // milliseconds

  // What assistive technology calls the panel ("Panel <n>" until set); it hears the name followed
  // by the panel's text.
  void SetAccessibleName(const UnicodeString& name);
  // When the text changed since the last call, shows it at once and tells assistive technology
  // once that the panel's name (with its text) changed. Progress reports change the text
  // silently; this is the one announcement a finished command makes.
  void AnnounceChanges();

 private:
  friend class TStatusPanels;

  void Place(QLabel* view);
  void ShowText();

  UnicodeString text_;
  bool changedSinceAnnounced_ = false;
  int width_ = 50;
  QPointer<QLabel> view_;
  std::unique_ptr<QTimer> catchUp_;  // shows the last text once the interval is over
  QElapsedTimer sinceShown_;
};

// The panels of one status bar, left to right. The last panel reaches to the right edge.
class TStatusPanels {
 public:
  explicit TStatusPanels(QWidget* bar);
  TStatusPanels(const TStatusPanels&) = delete;
  TStatusPanels& operator=(const TStatusPanels&) = delete;

  // Appends an empty panel width pixels wide.
  TStatusPanel* Add(int width = 50);
  int Count() const { return static_cast<int>(panels_.size()); }
  // Raises Exception for an index outside 0 ... Count() - 1.
  TStatusPanel* Items(int index) const;

 private:
  QHBoxLayout* layout_;
  std::vector<std::unique_ptr<TStatusPanel>> panels_;
};

class TStatusBar : public TControl {
 public:
  // A status bar on the bottom edge of form.
  explicit TStatusBar(TForm* form);

  TStatusPanels* Panels() const { return panels_.get(); }
  // Announces each panel whose text the last command changed.
  void AnnounceChanges() override;

 private:
  std::unique_ptr<TStatusPanels> panels_;
};
