#include "support/pixel_counts.h"

int PixelsUnlike(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)) != colour;
    return count;
}

QRect BoxOfPixelsUnlike(const QImage& image, QColor colour, const QRect& within)
{
    const QRect area = within.intersected(image.rect());
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (QColor(image.pixel(x, y)) != colour)
                box |= QRect(x, y, 1, 1);
    return box;
}
