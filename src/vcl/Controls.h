// Controls placed on a form: position, size, font, alignment and tab order over a Qt widget.
#pragma once

#include <QPointer>
#include <QWidget>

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

// The widget of a control belongs to its form's widget, which destroys it.
class TControl : public TComponent {
 public:
  void SetBounds(int left, int top, int width, int height);
  // TAlign::Bottom keeps the control on the bottom edge of its form, across the form's width,
  // from now on.
  void SetAlign(TAlign align);
  void SetFont(const TFont& font);
  // Position of the control in its form's tab order; lower values come first.
  void SetTabOrder(int tabOrder);
  int TabOrder() const { return tabOrder_; }

  QWidget* Widget() const { return widget_; }

 protected:
  // Places widget, created by the subclass, on form, which owns the new control.
  TControl(TForm* form, QWidget* widget);

 private:
  class BottomAligner;

  QPointer<QWidget> widget_;
  int tabOrder_ = -1;
  bool bottomAligned_ = false;
};

// The Qt font for font; a Big5 character set prefers a traditional Chinese face for CJK text.
QFont ToQFont(const TFont& font);
