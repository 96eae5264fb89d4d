#pragma once
// Qt's own texts (standard buttons, the file, folder and font dialogs) in the user's language: the
// translations Qt ships, loaded from where this Qt keeps them.

#include <QLocale>
#include <QString>
#include <QTranslator>

#include <memory>

// Where Qt's own translation files are looked for (Debian: /usr/share/qt6/translations).
QString QtTranslationsFolder();

// Qt's translation of its own texts for the locale's languages, or nullptr when none is installed
// (or the locale's language is the one Qt is written in). Install it on the application and keep
// it as long as the application lives; it removes itself when destroyed.
std::unique_ptr<QTranslator> LoadQtTranslator(const QLocale& locale = QLocale::system());
