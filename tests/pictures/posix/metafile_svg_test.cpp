#include "pictures/metafile_svg/metafile_svg.h"

#include "pictures/picture_loader.h"
#include "support/image_bytes.h"
#include "support/metafile_bytes.h"
#include "support/pixel_counts.h"
#include "support/temp_dir.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Metafile text is copied into the converters' SVG as it is, so text can close the text element
// and add an image of any file. The fixture really does: drawn as the converter wrote it, the
// file's magenta covers the picture. Loaded, not one pixel of it shows.
TEST(MetafileWorkerTest, InjectedMarkupShowsNoPixelOfAnotherFile)
{
    TempDir dir;
    QImage secret(64, 64, QImage::Format_RGB32);
    secret.fill(qRgb(255, 0, 255));
    const std::string secretPath = dir.file("secret.png");
    WriteFileBytes(secretPath, EncodedImage(secret, "png"));
    const auto isSecret = [](QRgb pixel) { return NearColour(pixel, qRgb(255, 0, 255), 60); };

    const std::string image = "<image xlink:href=\"" + secretPath + "\" href=\"" + secretPath +
                              "\" x=\"0\" y=\"0\" width=\"400\" height=\"100\"/>";
    const std::string styled =
        "<rect x=\"0\" y=\"0\" width=\"400\" height=\"100\" "
        "style=\"fill:url(" +
        secretPath + ")\"/>";
    const auto u16 = [](const std::string& text) {
        return std::u16string(text.begin(), text.end());
    };
    struct Case {
        const char* name;
        std::string bytes;
        MetafileKind kind;
        bool shownWhenRaw;  // the raw SVG really shows the file (an image does; a url() fill not)
    };
    const std::vector<Case> cases = {
        {"image.emf", TextEmf(u16("]]></text>" + image + "<text><![CDATA["), 400, 100, 20),
         MetafileKind::Enhanced, true},
        // libwmf keeps at most 126 characters of a text.
        {"image.wmf",
         TextWmf(
             "</text><image xlink:href=\"" + secretPath + "\" width=\"400\" height=\"100\"/><text>",
             400, 100, 20),
         MetafileKind::Windows, true},
        {"style.emf", TextEmf(u16("]]></text>" + styled + "<text><![CDATA["), 400, 100, 20),
         MetafileKind::Enhanced, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = QByteArray::fromStdString(c.bytes);
        MetafileConverter converter(c.kind, bytes);
        const MetafileDrawing drawing = converter.convert(bytes);
        ASSERT_EQ(drawing.problem, MetafileProblem::None);
        ASSERT_TRUE(drawing.svg.contains(QByteArray::fromStdString(secretPath)));
        if (c.shownWhenRaw) {
            QImage raw(drawing.size, QImage::Format_ARGB32_Premultiplied);
            raw.fill(Qt::transparent);
            QPainter painter(&raw);
            QSvgRenderer(drawing.svg).render(&painter);
            painter.end();
            EXPECT_GT(CountPixels(raw, isSecret), 1000) << "the fixture no longer injects";
        }

        const std::string path = dir.file(c.name);
        WriteFileBytes(path, c.bytes);
        const QImage loaded = LoadPicture(path).image;
        EXPECT_EQ(CountPixels(loaded, isSecret), 0);
        EXPECT_GT(CountPixels(loaded, [](QRgb p) { return qAlpha(p) > 0; }), 0);
    }
}
