#include "saver/snapshot.h"

#include "saver/saver_scene.h"
#include "water/water_image.h"

QImage RenderSnapshot(SaverScene& scene)
{
    // The picture the saver would fade in a moment after its start is part of the snapshot.
    scene.finishPictureLoading();
    for (int elapsed = 0; elapsed < 1000; elapsed += WaterImage::kStepMs)
        scene.advanceWater(WaterImage::kStepMs);
    QImage image(scene.area().size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    scene.render(image, scene.area());
    return image;
}
