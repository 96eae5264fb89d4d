#pragma once
// Looking for what was drawn on a plain background: how many pixels differ from it, and where.

#include <QColor>
#include <QImage>
#include <QRect>

#include <functional>

// How many pixels of the image are not `colour`.
int PixelsUnlike(const QImage& image, QColor colour);

// The smallest rectangle that holds every pixel of `within` that is not `colour`; empty when
// there is none.
QRect BoxOfPixelsUnlike(const QImage& image, QColor colour, const QRect& within);

// Whether each channel, alpha too, is within `tolerance` of the expected colour's.
bool NearColour(QRgb actual, QRgb expected, int tolerance = 40);

// How many pixels of the image match.
int CountPixels(const QImage& image, const std::function<bool(QRgb)>& match);
