#include "saver/snapshot.h"

#include "saver/saver_window.h"
#include "water/water_image.h"

QImage RenderSnapshot(TfrmScreenSaver& window)
{
    // The picture the saver would fade in a moment after its start is part of the snapshot.
    window.finishPictureLoading();
    for (int elapsed = 0; elapsed < 1000; elapsed += WaterImage::kStepMs)
        window.advanceWater(WaterImage::kStepMs);
    QImage image(window.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    window.render(&image);
    return image;
}
