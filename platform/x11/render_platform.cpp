#include "platform/render_platform.h"

#include <QByteArray>

// Qt's X11 platform would open a connection and windows of its own; the offscreen one draws with
// the same fontconfig fonts and needs no X server at all.
void UseWindowlessRendering()
{
    UseOffscreenRendering();
}

void UseOffscreenRendering()
{
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
}
