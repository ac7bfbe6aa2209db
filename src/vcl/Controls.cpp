#include "Controls.h"

#include <QEvent>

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

TControl::TControl(TForm* form, QWidget* widget) : TComponent(form), widget_(widget) {
  widget_->setParent(form->Widget());
  form->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  widget_->setGeometry(left, top, width, height);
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
