#pragma once
// Qt's own texts (standard buttons, the file, folder and font dialogs) in the user's language: the
// translations Qt ships, loaded from where this Qt keeps them.

#include <QLocale>
#include <QString>
#include <QTranslator>

#include <memory>

// Where Qt's own translation files are looked for: where the system's Qt keeps them (Debian:
// /usr/share/qt6/translations), or, for a program that carries its own Qt (Windows), the
// program's resources.
QString QtTranslationsFolder();

// Qt's translation of its own texts for the locale's languages, or nullptr when none is installed
// (or the locale's language is the one Qt is written in). Install it on the application and keep
// it as long as the application lives; it removes itself when destroyed.
std::unique_ptr<QTranslator> LoadQtTranslator(const QLocale& locale = QLocale::system());
