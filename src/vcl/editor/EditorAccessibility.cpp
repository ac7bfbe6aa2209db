// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QWidget>

#include "PlainTextEditor.h"

namespace {

QAccessibleInterface* PlainWhileUnheard(const QString&, QObject* object) {
  if (QAccessible::isActive()) return nullptr;
  auto* editor = dynamic_cast<TPlainTextEditor*>(object);
  if (editor == nullptr) return nullptr;
  return new QAccessibleWidget(editor, QAccessible::EditableText);  // Qt's cache owns it
}

// Once assistive technology listens, drops the plain interfaces Qt keeps for the editors, so that
// the next request gets QScintilla's.
class DropPlainInterfacesWhenHeard final : public QAccessible::ActivationObserver {
 public:
  void accessibilityActiveChanged(bool active) override {
    if (!active) return;
    for (QWidget* widget : QApplication::allWidgets()) {
      if (dynamic_cast<TPlainTextEditor*>(widget) == nullptr) continue;
      QAccessibleInterface* offered = QAccessible::queryAccessibleInterface(widget);
      if (offered != nullptr && offered->textInterface() == nullptr) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(offered));
      }
    }
  }
};

}  // namespace

void OfferEditorsPlainlyWhileUnheard() {
  static const bool installed = [] {
    QAccessible::installFactory(PlainWhileUnheard);
    static DropPlainInterfacesWhenHeard observer;
    QAccessible::installActivationObserver(&observer);
    return true;
  }();
  (void)installed;
}
