// SPDX-License-Identifier: GPL-3.0-or-later
#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

// Looks in Qt's own translations directory for the catalogue name joined to a locale name by an
// underscore, as in qtbase_de.
std::unique_ptr<QTranslator> LoadTranslation(const QString& catalogue) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QLocale(), catalogue, QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return nullptr;
  }
  // The application takes no ownership: destroying the returned translator uninstalls it.
  QCoreApplication::installTranslator(translator.get());
  return translator;
}
