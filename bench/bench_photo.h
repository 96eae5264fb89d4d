#pragma once
// The large photo the benchmarks decode: one picture, so the loader's and the saver's figures
// speak of the same file.

#include <QByteArray>
#include <QImage>
#include <QSize>

// A photo-like 6000 × 4000 JPEG of quality 90: a gradient with fine noise, so it compresses as
// photos do. Made once per program and variant; another variant has other colours and noise.
const QByteArray& PhotoJpeg6000x4000(int variant = 0);

// A photo-like picture of any size, as the photo above is made: a gradient with fine noise.
QImage PhotoLikePicture(QSize size, int variant = 0);
