#include "platform/qt_translations.h"

#include <QLibraryInfo>

QString QtTranslationsFolder()
{
    // The Qt the program runs on is the system's, with the translations the system installed.
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}
