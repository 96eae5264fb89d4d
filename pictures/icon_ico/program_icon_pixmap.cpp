// The program's icon where there is no SVG renderer: the pictures of the Windows icon file (16 to
// 256 pixels, drawn from the same SVG), the nearest larger one scaled to the side asked for.

#include "pictures/program_icon.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <vector>

// The resource file lives in a static library; its data is registered only when asked for.
// (Outside any namespace: the macro declares the resource's registration function where it
// stands, and one in an unnamed namespace names a function that does not exist.)
static void RegisterIconResource()
{
    Q_INIT_RESOURCE(program_icon);
}

namespace {

std::vector<QImage> IconPictures()
{
    RegisterIconResource();
    std::vector<QImage> pictures;
    QImageReader reader(QStringLiteral(":/icons/tarnik-saver.ico"));
    do {
        QImage picture = reader.read();
        if (!picture.isNull())
            pictures.push_back(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    } while (reader.jumpToNextImage());
    return pictures;
}

}  // namespace

QPixmap ProgramIconPixmap(int side)
{
    static const std::vector<QImage> pictures = IconPictures();
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    const QImage* best = nullptr;
    for (const QImage& picture : pictures) {
        const bool larger = picture.width() >= side;
        if (!best || (larger && (best->width() < side || picture.width() < best->width())) ||
            (!larger && best->width() < side && picture.width() > best->width()))
            best = &picture;
    }
    if (!best)
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, side, side), *best);
    return pixmap;
}
