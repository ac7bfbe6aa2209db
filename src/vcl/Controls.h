// SPDX-License-Identifier: GPL-3.0-or-later
// Controls placed on a form: position, size, font, alignment and tab order over a Qt widget.
#pragma once

#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <memory>

#include "Classes.h"
#include "UnicodeString.h"

class TForm;

enum class TFontCharset { Default, ChineseBig5 };

// A font as a form description gives it: a negative height is the character height in pixels.
struct TFont {
  UnicodeString Name;
  int Height;
  TFontCharset Charset = TFontCharset::Default;
};

enum class TAlign { None, Bottom };

// The edges of its parent that a control keeps its distance to while the parent changes size.
// Anchored to both edges of a direction, the control stretches; to one, it moves with that edge;
// to neither, its centre keeps its relative place.
enum class TAnchorKind { Left, Top, Right, Bottom };

class TAnchors {
 public:
  constexpr TAnchors(std::initializer_list<TAnchorKind> kinds) {
    for (TAnchorKind kind : kinds) bits_ |= Bit(kind);
  }
  constexpr bool Contains(TAnchorKind kind) const { return (bits_ & Bit(kind)) != 0; }
  constexpr bool operator==(const TAnchors&) const = default;

 private:
  static constexpr unsigned Bit(TAnchorKind kind) { return 1u << static_cast<unsigned>(kind); }
  unsigned bits_ = 0;
};

// Where a new control stays: at its place from the top-left corner.
inline constexpr TAnchors DefaultAnchors{TAnchorKind::Left, TAnchorKind::Top};

// The widget of a control belongs to its form's widget, which destroys it.
class TControl : public TComponent {
 public:
  ~TControl() override;

  // Places the control; its anchored edges keep their distances to the parent's edges from here.
  void SetBounds(int left, int top, int width, int height);
  // From now on, when the parent changes size, the control keeps its distance to each anchored
  // edge of it, as the parent's size at the last SetBounds (or at this call) measures it.
  void SetAnchors(TAnchors anchors);
  TAnchors Anchors() const { return anchors_; }
  // TAlign::Bottom keeps the control on the bottom edge of its form, across the form's width,
  // from now on.
  void SetAlign(TAlign align);
  TAlign Align() const { return bottomAligned_ ? TAlign::Bottom : TAlign::None; }
  void SetFont(const TFont& font);
  // Position of the control in its form's tab order; lower values come first.
  void SetTabOrder(int tabOrder);
  int TabOrder() const { return tabOrder_; }
  // What assistive technology (a screen reader) calls the control, and what it says of it on
  // request. A control that shows a caption is named by it unless given a name.
  void SetAccessibleName(const UnicodeString& name);
  void SetAccessibleDescription(const UnicodeString& description);

  // Tells assistive technology, once, what the last command changed in this control. The form
  // calls it after each click handler; controls whose changes the user would otherwise miss
  // override it.
  virtual void AnnounceChanges() {}

  QWidget* Widget() const { return widget_; }

 protected:
  // Places widget, created by the subclass, on form, which owns the new control.
  TControl(TForm* form, QWidget* widget);
  TForm* Form() const { return form_; }

 private:
  class BottomAligner;
  class AnchorKeeper;

  TForm* form_;
  QPointer<QWidget> widget_;
  int tabOrder_ = -1;
  bool bottomAligned_ = false;
  TAnchors anchors_ = DefaultAnchors;
  std::unique_ptr<AnchorKeeper> anchorKeeper_;
};

// The Qt font for font; a Big5 character set prefers a traditional Chinese face for CJK text.
QFont ToQFont(const TFont& font);
