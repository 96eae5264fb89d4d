#include "pictures/metafile.h"

#include "pictures/picture_loader.h"
#include "support/metafile_bytes.h"
#include "support/metafile_route.h"
#include "support/pixel_counts.h"
#include "support/temp_dir.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::string Name(QRgb colour)
{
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
        QSize size;           // invalid: any size will do (the file states none)
        QSize showSize = {};  // the size it will be shown at; invalid: none given
    };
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
        // 120 megapixels at its natural size: drawn only as large as covers the screen.
        {"huge-frame.wmf",
         QuadrantWmf(true, MapMode::None, 10950, 10950),
         {1920, 1920},
         {1920, 1080}},
        {"huge-frame-wide.emf",
         QuadrantEmf(MapMode::Text, 16000, 4000),
         {4096, 1024},
         {1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        WriteFileBytes(path, c.bytes);
        Picture picture;
        try {
            picture = LoadPicture(path, c.showSize);
        } catch (const PictureError& error) {
            ADD_FAILURE() << error.what();
            continue;
        }
        const QImage& image = picture.image;
        if (c.size.isValid()) {
            EXPECT_EQ(image.size(), c.size);
        }
        ASSERT_FALSE(image.isNull());
        for (int i = 0; i < 4; ++i) {
            const QPoint centre((2 * (i % 2) + 1) * image.width() / 4,
                                (2 * (i / 2) + 1) * image.height() / 4);
            const QRgb pixel = image.pixel(centre);
            EXPECT_TRUE(NearColour(pixel, kQuadrantColours[size_t(i)]))
                << "quadrant " << i << " at " << centre.x() << "," << centre.y() << " is "
                << Name(pixel) << " of " << image.width() << "x" << image.height();
        }
    }
}

namespace {

bool Dark(QRgb pixel)
{
    return qAlpha(pixel) > 128 && qGray(pixel) < 100;
}

// The share of the box around the dark pixels that is dark: glyphs leave most of it light, the
// solid boxes drawn for a font that could not be read fill it.
double DarkShareOfItsBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Dark(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box.isEmpty() ? 0.0 : double(CountPixels(image, Dark)) / (box.width() * box.height());
}

}  // namespace

// Text needs font files, which the converters and the drawing read before the worker is shut off
// from files: a drawing with text, Latin or Chinese, still shows its text, not boxes.
TEST(MetafileWorkerTest, TextStillShows)
{
    TempDir dir;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"text.emf", TextEmf(u"Hello", 400, 100, 60)},
        {"text.wmf", TextWmf("Hello", 400, 100, 60)},
        {"chinese.emf", TextEmf(u"计时器", 400, 100, 60)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        WriteFileBytes(path, bytes);
        const QImage image = LoadPicture(path).image;
        EXPECT_EQ(image.size(), QSize(400, 100));
        EXPECT_GT(CountPixels(image, Dark), 200);
        EXPECT_LT(DarkShareOfItsBox(image), 0.5);
        EXPECT_TRUE(NearColour(image.pixel(395, 95), qRgb(255, 255, 255)));
    }
}

// Closing the saver must not wait for a drawing: a requested stop ends the worker at once, and
// the load fails naming the file.
TEST(MetafileWorkerTest, AStopEndsTheDrawingAtOnce)
{
    const LongDrawing drawing = LongDrawingMetafile();
    const QByteArray bytes = QByteArray::fromStdString(drawing.bytes);
    std::stop_source source;
    // Early enough that the worker is still at it wherever it runs: a GDI drawing of lines
    // across the frame ended within 300 ms under Wine on a quick machine.
    std::thread stopper([&source] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        source.request_stop();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(
        RenderMetafile(bytes, drawing.kind, drawing.name, QSize(1920, 1080), source.get_token()),
        PictureError);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stopper.join();
    EXPECT_LT(seconds, 1.5);
}

// A drawing that asks for more than a picture may cost ends within the worker's bounds, refused or
// drawn at the size it is shown at: hours of references, millions of points, a frame of 120
// megapixels. The caller waits no longer than the worker's wall clock and a start.
TEST(MetafileWorkerTest, AskingTooMuchEndsWithinTheBounds)
{
    TempDir dir;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"reference-tree.wmf", ReferenceTreeWmf(9)},
        {"long-line.emf", LongPolylineEmf(3'500'000)},
        {"huge-frame.wmf", QuadrantWmf(true, MapMode::None, 10950, 10950)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        WriteFileBytes(path, bytes);
        const auto start = std::chrono::steady_clock::now();
        try {
            const QImage image = LoadPicture(path, QSize(1920, 1080)).image;
            EXPECT_LE(std::max(image.width(), image.height()), 4096);
        } catch (const PictureError&) {
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 8.0);
    }
}
