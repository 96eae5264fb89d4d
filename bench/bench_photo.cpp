/*
 * Makes synthetic photo-like test pictures and caches their JPEG bytes per variant.
 * PhotoLikePicture paints a diagonal gradient, with hues turned for nonzero variants, then adds
 * seeded noise. PhotoJpeg6000x4000 encodes one such 6000 × 4000 picture at quality 90 on its first
 * request for a variant.
 */
#include "bench/bench_photo.h"

#include "picture_value/jpeg_codec.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <map>
#include <random>

QImage PhotoLikePicture(QSize size, int variant)
{
    QImage picture(size, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, size.width(), size.height());
        // Variant 0 is the photo every benchmark has always decoded; others turn its hues.
        const auto turned = [variant](QColor colour) {
            // Hues wrap modulo 360: a hue of 300 under variant 1 becomes (300 + 97) % 360 = 37.
            return variant == 0 ? colour
                                : QColor::fromHsv((colour.hue() + 97 * variant) % 360,
                                                  colour.saturation(), colour.value());
        };
        gradient.setColorAt(0, turned(QColor(30, 90, 160)));
        gradient.setColorAt(1, turned(QColor(220, 190, 120)));
        painter.fillRect(picture.rect(), gradient);
    }
    // Seeding from the variant makes each variant's noise repeat exactly between runs.
    std::mt19937 engine(24 + variant);
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] += engine() & 0x070707;
    }
    return picture;
}

const QByteArray& PhotoJpeg6000x4000(int variant)
{
    static std::map<int, QByteArray> photos;
    // operator[] inserts an empty array for an unseen variant, so emptiness means not yet encoded.
    QByteArray& jpeg = photos[variant];
    if (jpeg.isEmpty())
        jpeg = EncodeJpeg(PhotoLikePicture(QSize(6000, 4000), variant), 90);
    // The reference stays valid because std::map never moves its stored elements.
    return jpeg;
}
