#include "platform/font_faces.h"

#include <QFontDatabase>

bool SystemDrawsFaceItself(const QString& faceName)
{
    // Windows names its faces by their Chinese and their Latin names alike; a face that is missing
    // (a trimmed-down system, or Wine) is drawn with its substitute.
    return QFontDatabase::hasFamily(faceName);
}
