#include "pictures/program_icon.h"

#include <QPainter>
#include <QSvgRenderer>

// The resource file lives in a static library; its data is registered only when asked for.
static void RegisterIconResource()
{
    Q_INIT_RESOURCE(program_icon);
}

QPixmap ProgramIconPixmap(int side)
{
    RegisterIconResource();
    // Drawn here rather than by Qt's SVG icon plugin, so no plugin is needed at run time.
    QSvgRenderer svg(QStringLiteral(":/icons/tarnik-saver.svg"));
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    if (!svg.isValid())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    return pixmap;
}
