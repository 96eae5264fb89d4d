#include "platform/font_faces.h"

bool SystemDrawsFaceItself(const QString&)
{
    // On Linux the Windows faces are always drawn with the families named for them, whatever
    // copies of Windows' fonts a machine may hold, so that the saver looks the same on every one.
    return false;
}
