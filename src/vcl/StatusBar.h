// A status bar and its panels.
#pragma once

#include <QPointer>
#include <memory>
#include <vector>

#include "Controls.h"
#include "UnicodeString.h"

class QLabel;
class QHBoxLayout;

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
  int Width() const { return width_; }

 private:
  friend class TStatusPanels;

  UnicodeString text_;
  int width_ = 50;
  QPointer<QLabel> view_;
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

 private:
  std::unique_ptr<TStatusPanels> panels_;
};
