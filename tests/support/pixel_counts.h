#pragma once
// Looking for what was drawn on a plain background: how many pixels differ from it, and where.

#include <QColor>
#include <QImage>
#include <QRect>

// How many pixels of the image are not `colour`.
int PixelsUnlike(const QImage& image, QColor colour);

// The smallest rectangle that holds every pixel of `within` that is not `colour`; empty when
// there is none.
QRect BoxOfPixelsUnlike(const QImage& image, QColor colour, const QRect& within);
