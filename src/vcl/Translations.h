// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts and the editors' context menu in the user's language.
#pragma once

#include <QString>
#include <QTranslator>
#include <memory>

// The catalogue named catalogue (Qt's "qtbase", QScintilla's "qscintilla") in the first of the
// user's languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) that it covers, installed in the running
// application; null when it covers none, and its texts stay in English.
std::unique_ptr<QTranslator> LoadTranslation(const QString& catalogue);
