#pragma once
// The colour behind everything on the saver window: silver by design, the stored colour in colour
// mode, and a new random strong colour at every tick of the colour timer when the user asked
// for that.

#include <QColor>
#include <QRect>
#include <QRegion>

class QPainter;
class RandomSource;

// The window's background colour.
class ColourBackground final {
public:
    // Covers `area` in silver until a colour is set.
    ColourBackground(RandomSource& random, QRect area);

    QColor colour() const { return colour_; }
    void setColour(QColor colour) { colour_ = colour; }
    void setArea(const QRect& area) { area_ = area; }

    // A tick of the colour timer: a random strong colour; the whole area changes.
    QRegion advance(int elapsedMs);
    void paint(QPainter& painter, const QRegion& exposed) const;

private:
    RandomSource& random_;
    QRect area_;
    QColor colour_;
};
