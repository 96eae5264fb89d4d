// The Windows program's icon file kept in the source tree (the cross build has no SVG renderer) is
// the one the SVG renders to now. Qt's raster engine picks its blending code by what the processor
// offers, so the same SVG rendered on another machine can differ by a unit in a few antialiased
// edge pixels: the kept file is held to the render image by image and pixel by pixel within a
// few units, which a changed drawing exceeds everywhere it changed.

#include "support/pixel_counts.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<QImage> IconImages(const QString& path)
{
    QImageReader reader(path, "ico");
    std::vector<QImage> images;
    for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i)
        images.push_back(reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return images;
}

}  // namespace

TEST(WindowsIcon, TheKeptFileIsWhatTheSvgRendersTo)
{
    const std::vector<QImage> rendered = IconImages(TARNIK_RENDERED_ICON);
    const std::vector<QImage> kept =
        IconImages(TARNIK_SOURCE_DIR "/packaging/windows/tarnik-saver.ico");
    ASSERT_FALSE(rendered.empty()) << "cannot read " << TARNIK_RENDERED_ICON;
    ASSERT_EQ(kept.size(), rendered.size())
        << "the sizes changed: copy " << TARNIK_RENDERED_ICON << " over packaging/windows/";
    for (size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(testing::Message() << rendered[i].width() << " pixels");
        ASSERT_EQ(kept[i].size(), rendered[i].size());
        int unlike = 0;
        for (int y = 0; y < kept[i].height(); ++y)
            for (int x = 0; x < kept[i].width(); ++x)
                unlike += !NearColour(kept[i].pixel(x, y), rendered[i].pixel(x, y), 3);
        EXPECT_EQ(unlike, 0) << "pixels unlike the render: the SVG changed, copy "
                             << TARNIK_RENDERED_ICON << " over packaging/windows/";
    }
}
