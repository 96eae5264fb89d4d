/*
 * Keeps the window's background colour. Each advance replaces it with a random strong colour from
 * three uniform draws and reports the whole area as changed. Painting fills only the exposed
 * rectangles.
 */
#include "saver/colour_background.h"

#include "saver/random_colour.h"
#include "saver/random_source.h"

#include <QPainter>

ColourBackground::ColourBackground(RandomSource& random, QRect area)
    : random_(random), area_(area), colour_(192, 192, 192)
{}

QRegion ColourBackground::advance(int)
{
    // Three separate statements fix the order of the draws; as arguments of one call their order
    // would be unspecified, and a seeded source could give other colours.
    const double r1 = random_.uniform();
    const double r2 = random_.uniform();
    const double r3 = random_.uniform();
    const RgbColour colour = RandomStrongColour(r1, r2, r3);
    colour_ = QColor(colour.red, colour.green, colour.blue);
    return area_;
}

void ColourBackground::paint(QPainter& painter, const QRegion& exposed) const
{
    for (const QRect& area : exposed)
        painter.fillRect(area, colour_);
}
