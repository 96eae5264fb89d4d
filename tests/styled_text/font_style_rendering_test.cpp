// Bold and italic show in the drawn text whatever faces a family has: the Chinese families have
// no italic face, and some families have no bold face.
#include "styled_text/text_effect_renderer.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

// The sum of the coverage of every pixel.
double Ink(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

// How far right the ink of the upper half lies of the ink of the lower half, in pixels: the
// slant of the text.
double Slant(const QImage& image)
{
    double weight[2] = {0, 0}, moment[2] = {0, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int half = y < image.height() / 2 ? 0 : 1;
            weight[half] += qAlpha(image.pixel(x, y));
            moment[half] += double(qAlpha(image.pixel(x, y))) * x;
        }
    return moment[0] / weight[0] - moment[1] / weight[1];
}

QImage Render(const char* face, const QString& text, int points, FontStyleSet style)
{
    LabelFont font;
    font.Name = face;
    font.Size = points;
    font.Style = style;
    return RenderStyledText(text, font, TextEffect(), true, Qt::white);
}

TEST(FontStyleRendering, BoldThickensAndItalicSlantsEveryFamilyAtEverySize)
{
    // Z003 (URW's Chancery) has one face, a medium italic.
    LabelFont script;
    script.Name = "Z003";
    ASSERT_TRUE(QFontInfo(LabelQFont(script)).family().startsWith(QStringLiteral("Z003")));

    const QString chinese = QStringLiteral("计时器屏保");
    const struct {
        const char* face;
        QString text;
        int points;
        bool italic;  // false: the family is italic already and only bold is checked
    } cases[] = {
        {"宋体", chinese, 12, true},
        {"宋体", chinese, 48, true},
        {"黑体", chinese, 48, true},
        {"楷体", chinese, 100, true},
        {"Z003", QStringLiteral("Abcd"), 48, false},  // a family without a bold face
        {"Z003", QStringLiteral("Abcd"), 12, false},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.face) + " " + std::to_string(c.points);
        const double pixels = c.points * 96.0 / 72.0;
        const QImage plain = Render(c.face, c.text, c.points, {});
        const QImage bold = Render(c.face, c.text, c.points, {.bold = true});
        EXPECT_GT(Ink(bold), 1.08 * Ink(plain)) << label;
        if (!c.italic)
            continue;
        const QImage italic = Render(c.face, c.text, c.points, {.italic = true});
        const QImage both = Render(c.face, c.text, c.points, {.bold = true, .italic = true});
        EXPECT_GT(Slant(italic), Slant(plain) + 0.05 * pixels) << label;
        EXPECT_GT(Slant(both), Slant(bold) + 0.05 * pixels) << label;
        EXPECT_GT(Ink(both), 1.08 * Ink(italic)) << label;
    }
}

}  // namespace
