#pragma once
// Drawing the picture as seen through the water: each cell's block of pixels is copied from the
// place of the calm picture that RipplePlaces worked out for it.

#include "water/ripple_places.h"

#include <QtGlobal>

class QImage;
class QRect;

// Draws the pixels `pixels` (picture coordinates, inside the picture) of `plain` as seen through
// the water into `target`, which points at the target's pixel for pixels.topLeft() and has
// targetStride bytes from one row to the next. `plain` is a 32-bit picture whose size and row
// length the places were reset for. Rows at rest are copied straight from the calm picture.
void RenderRipplePixels(const RipplePlaces& places, const QImage& plain, const QRect& pixels,
                        uchar* target, qsizetype targetStride);
