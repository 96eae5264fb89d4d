#include "platform/qt_translations.h"

QString QtTranslationsFolder()
{
    // Qt is linked into the program, and its translations are among the program's resources
    // (platform/CMakeLists.txt puts them there).
    return QStringLiteral(":/qt/translations");
}
