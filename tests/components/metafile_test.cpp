/*
 * Loads generated WMF and EMF metafiles through LoadPicture and checks where their drawing lands
 * in the resulting image. QuadrantWmf and QuadrantEmf build each case's bytes, which are written
 * into a temporary folder under the case's name and then loaded from there. A case that states a
 * size must produce exactly that image size. Every case must put the centre pixel of each quarter
 * within a tolerance of its colour in kQuadrantColours.
 */
#include "components/picture.h"
#include "support/metafile_bytes.h"
#include "support/temp_dir.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Accepts a pixel when red, green, blue and alpha each lie within the tolerance of the expected
// value; the default allows 40 of 255 per channel.
bool Near(QRgb actual, QRgb expected, int tolerance = 40)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= tolerance &&
           std::abs(qAlpha(actual) - qAlpha(expected)) <= tolerance;
}

std::string Name(QRgb colour)
{
    // HexArgb writes the colour as #AARRGGBB, so the failure message shows alpha as well as the
    // colour.
    return QColor::fromRgba(colour).name(QColor::HexArgb).toStdString();
}

}  // namespace

// Metafiles lay out their drawing in many ways: in the header's units or in a window of their
// own, placeable or not, at screen or printer resolution. Whatever the layout, each of the four
// quadrants must land on its own quarter of the picture, and a placeable or framed drawing keeps
// its physical size at 96 dpi.
TEST(MetafileLayoutTest, QuadrantsLandOnTheirQuarters)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        QSize size;  // invalid: any size will do (the file states none)
    };
    // The placeable cases with 1440 units per inch describe 2880 × 1440 units, which is 2 × 1
    // inches and so 192 × 96 pixels at 96 dpi. The EMF cases at 1440 still expect 200 × 100. The
    // non-placeable WMF cases state no size and only check the quadrants.
    const std::vector<Case> cases = {
        {"placeable-default.wmf", QuadrantWmf(true, MapMode::None, 200, 100), {200, 100}},
        {"placeable-text.wmf", QuadrantWmf(true, MapMode::Text, 200, 100), {200, 100}},
        {"placeable-anisotropic.wmf",
         QuadrantWmf(true, MapMode::Anisotropic, 200, 100),
         {200, 100}},
        {"placeable-isotropic.wmf", QuadrantWmf(true, MapMode::Isotropic, 200, 100), {200, 100}},
        {"placeable-1440.wmf", QuadrantWmf(true, MapMode::None, 2880, 1440, 1440), {192, 96}},
        {"placeable-anisotropic-1440.wmf",
         QuadrantWmf(true, MapMode::Anisotropic, 2880, 1440, 1440),
         {192, 96}},
        {"placeable-isotropic-1440.wmf",
         QuadrantWmf(true, MapMode::Isotropic, 2880, 1440, 1440),
         {192, 96}},
        {"plain-anisotropic.wmf", QuadrantWmf(false, MapMode::Anisotropic, 200, 100), {}},
        {"plain-anisotropic-large.wmf", QuadrantWmf(false, MapMode::Anisotropic, 4000, 2000), {}},
        {"plain-default.wmf", QuadrantWmf(false, MapMode::None, 200, 100), {}},
        {"text.emf", QuadrantEmf(MapMode::Text, 200, 100), {200, 100}},
        {"default.emf", QuadrantEmf(MapMode::None, 200, 100), {200, 100}},
        {"anisotropic.emf", QuadrantEmf(MapMode::Anisotropic, 200, 100), {200, 100}},
        {"isotropic.emf", QuadrantEmf(MapMode::Isotropic, 200, 100), {200, 100}},
        {"text-1440.emf", QuadrantEmf(MapMode::Text, 200, 100, 1440), {200, 100}},
        {"anisotropic-1440.emf", QuadrantEmf(MapMode::Anisotropic, 200, 100, 1440), {200, 100}},
        {"isotropic-1440.emf", QuadrantEmf(MapMode::Isotropic, 200, 100, 1440), {200, 100}},
        {"unframed.emf", QuadrantEmf(MapMode::Text, 200, 100, 96, false), {200, 100}},
        {"unframed-1440.emf", QuadrantEmf(MapMode::Text, 200, 100, 1440, false), {200, 100}},
        {"unframed-anisotropic.emf",
         QuadrantEmf(MapMode::Anisotropic, 200, 100, 96, false),
         {200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        WriteFileBytes(path, c.bytes);
        Picture picture;
        // LoadPicture reports failure by throwing PictureError; the catch records it and moves to
        // the next case, so one bad file does not hide the others.
        try {
            picture = LoadPicture(path);
        } catch (const PictureError& error) {
            ADD_FAILURE() << error.what();
            continue;
        }
        const QImage& image = picture.image;
        if (c.size.isValid()) {
            EXPECT_EQ(image.size(), c.size);
        }
        // This assertion ends the whole test, not just this case, before pixel() is called on a
        // null image.
        ASSERT_FALSE(image.isNull());
        for (int i = 0; i < 4; ++i) {
            // Quarter i sits in column i % 2 and row i / 2, with its centre at one or three
            // quarters of the width and height. For i = 3 on 200 × 100 that is (3 · 200 / 4, 3 ·
            // 100 / 4) = (150, 75).
            const QPoint centre((2 * (i % 2) + 1) * image.width() / 4,
                                (2 * (i / 2) + 1) * image.height() / 4);
            const QRgb pixel = image.pixel(centre);
            EXPECT_TRUE(Near(pixel, kQuadrantColours[size_t(i)]))
                << "quadrant " << i << " at " << centre.x() << "," << centre.y() << " is "
                << Name(pixel) << " of " << image.width() << "x" << image.height();
        }
    }
}
