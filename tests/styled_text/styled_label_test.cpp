/*
 * Tests StyledLabel's rendering and the CoverageMask helpers by measuring the images they produce.
 * Each label test builds fresh labels through Render and measures them with TotalAlpha (summed
 * coverage), MeanOver (mean colour of nearly opaque pixels in a band) and InkBox (the box around
 * any coverage). Most cases compare an effect against a plain rendering of the same text and font.
 * The CoverageMask tests check CoveredBox on rows whose widths and ink positions sit around
 * eight-byte steps, and check BoxBlurMask against ReferenceBlur, a direct three-pass box filter
 * computed in doubles.
 */
#include "styled_text/styled_label.h"

#include "styled_text/coverage_mask.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Five full-block characters, whose glyphs fill their cells, so effects can be measured on large
// solid areas of ink.
const QString kBlocks = QStringLiteral("█████");

// A transparent label leaves uncovered pixels at alpha 0, so the measuring helpers see only what
// the text and its effects draw; a new label per call means no rendering is shared between cases.
QImage Render(const QString& text, const TextEffect& effect, LabelFont font = {})
{
    StyledLabel label;
    label.setTransparent(true);
    label.setText(text);
    label.setFont(font);
    label.setEffect(effect);
    return label.image();
}

// Colours are 0x00BBGGRR, as noted at kRed; the default 0 is black.
LabelFont Font(int size, int32_t colour = 0)
{
    LabelFont font;
    font.Size = size;
    font.Color = colour;
    return font;
}

// Sums in long long because the size test allows images up to 8192 × 8192, and 8192 × 8192 × 255
// is about 1.7e10, beyond a 32-bit int.
long long TotalAlpha(const QImage& image)
{
    long long sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

// The mean unpremultiplied colour of the fully covered pixels inside a band of the image.
struct MeanColour {
    double red = 0, green = 0, blue = 0;
    int count = 0;
};

// The band includes its right and bottom edges, as QRect reports them; a band with no qualifying
// pixel returns a count of 0 and zero channels, which callers check before comparing.
MeanColour MeanOver(const QImage& image, const QRect& band)
{
    MeanColour mean;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Pixels below alpha 250 are antialiased edges whose colour is mixed with
            // transparency, so they are left out of the mean.
            if (qAlpha(pixel) < 250)
                continue;
            mean.red += qRed(pixel);
            mean.green += qGreen(pixel);
            mean.blue += qBlue(pixel);
            ++mean.count;
        }
    if (mean.count > 0) {
        mean.red /= mean.count;
        mean.green /= mean.count;
        mean.blue /= mean.count;
    }
    return mean;
}

// Grows the box by one-pixel rectangles; QRect's union ignores the empty starting box, so a fully
// transparent image gives an empty QRect.
QRect InkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

constexpr int32_t kRed = 0x0000FF;  // 0x00BBGGRR
constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kGreen = 0x00FF00;

}  // namespace

TEST(StyledLabel, SizesItselfKeepsItsLeftEdgeAndRendersOnlyWhenTextOrStyleChanges)
{
    StyledLabel label;
    label.setFont(Font(24));
    // The label is placed before it has text, so the later geometry check shows that the position
    // survives resizing.
    label.moveTo(100, 40);
    label.setText(QStringLiteral("第 10 天"));
    const int shortWidth = label.width();
    const qint64 firstRendering = label.image().cacheKey();

    // Setting equal text and moving the label must not produce a new QImage, which the unchanged
    // cacheKey shows.
    label.setText(QStringLiteral("第 10 天"));
    label.moveTo(100, 80);
    EXPECT_EQ(label.image().cacheKey(), firstRendering)
        << "same text and style must reuse the image";

    label.setText(QStringLiteral("第 1000000 天"));
    EXPECT_NE(label.image().cacheKey(), firstRendering);
    EXPECT_GT(label.width(), shortWidth);
    // The geometry is the label's position with the rendered image's size, so the longer text
    // widened the label rightwards from x 100.
    EXPECT_EQ(label.geometry(), QRect(100, 80, label.image().width(), label.image().height()));

    const qint64 second = label.image().cacheKey();
    TextEffect effect;
    effect.Shadow.Enabled = true;
    label.setEffect(effect);
    EXPECT_NE(label.image().cacheKey(), second);
    // Enabling a shadow re-renders the label, but the left edge stays where moveTo put it.
    EXPECT_EQ(label.left(), 100);
}

TEST(StyledLabel, PaintsItsImageAtItsGeometryTransparentlyOrOverItsBackground)
{
    StyledLabel label;
    label.setFont(Font(20, kRed));
    label.setText(QStringLiteral("宋体"));
    label.moveTo(7, 5);

    // With an opaque background the corner pixel, outside the glyphs, takes the background colour;
    // switching to transparent must clear it to alpha 0.
    label.setTransparent(false);
    label.setBackground(QColor(0, 0, 255));
    EXPECT_EQ(label.image().pixel(0, 0), qRgb(0, 0, 255));

    label.setTransparent(true);
    EXPECT_EQ(qAlpha(label.image().pixel(0, 0)), 0);

    QImage window(80, 60, QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::white);
    QPainter painter(&window);
    label.paint(painter);
    painter.end();
    // Where the label has fully covered text, the window shows it shifted by the label's position.
    int compared = 0;
    // Only fully covered pixels are compared, since partly covered ones blend with the white
    // window; pixels that would fall past the 80 × 60 window are skipped.
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x) {
            if (qAlpha(label.image().pixel(x, y)) != 255 || x + 7 >= 80 || y + 5 >= 60)
                continue;
            EXPECT_EQ(window.pixel(x + 7, y + 5), qRgb(255, 0, 0));
            ++compared;
        }
    // Guards against the loop passing because it compared nothing.
    EXPECT_GT(compared, 10);
}

TEST(StyledLabel, MirrorsFlipTheRendering)
{
    // A Latin letter and an ideograph are both asymmetric, so every flip changes the image.
    const QString text = QStringLiteral("F长");
    const QImage plain = Render(text, {}, Font(30));
    struct Case {
        bool horizontal, vertical;
    };
    for (Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        TextEffect effect;
        effect.HorzMirror = c.horizontal;
        effect.VertMirror = c.vertical;
        // Each mirrored rendering must equal, pixel for pixel, the plain rendering flipped by
        // QImage in the same directions.
        EXPECT_EQ(Render(text, effect, Font(30)), plain.mirrored(c.horizontal, c.vertical))
            << "horizontal " << c.horizontal << " vertical " << c.vertical;
    }
}

TEST(StyledLabel, ShadowLiesAtItsOffsetInItsColour)
{
    struct Case {
        int dx, dy;
    };
    // Offsets with each sign combination; the image must grow by the absolute offset in each
    // direction.
    for (Case c : {Case{10, 6}, Case{-8, 4}, Case{5, -7}}) {
        TextEffect effect;
        const QImage plain = Render(kBlocks, effect, Font(30));
        effect.Shadow.Enabled = true;
        effect.Shadow.Alpha = 100;
        effect.Shadow.Blur = 0;
        effect.Shadow.Color = kRed;
        effect.Shadow.OffsetX = int8_t(c.dx);
        effect.Shadow.OffsetY = int8_t(c.dy);
        const QImage shadowed = Render(kBlocks, effect, Font(30));
        SCOPED_TRACE(testing::Message() << "offset " << c.dx << "," << c.dy);

        ASSERT_EQ(shadowed.size(), plain.size() + QSize(std::abs(c.dx), std::abs(c.dy)));
        // The text keeps its pixels; the shadow's origin is the text's moved by the offset.
        const QPoint text(std::max(0, -c.dx), std::max(0, -c.dy));
        // For dx = -8, dy = 4 the text sits at (8, 0) and the shadow at (0, 4), so the shadow lies
        // left of and below the text within the grown image.
        const QPoint shadow = text + QPoint(c.dx, c.dy);
        int shadowPixels = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                if (qAlpha(plain.pixel(x, y)) == 255) {
                    // Text in the default black font keeps its colour where it covers the shadow.
                    EXPECT_EQ(shadowed.pixel(text + QPoint(x, y)), qRgb(0, 0, 0));
                }
                // The plain-image position of the text pixel that would land on this shadow pixel;
                // where that text has any coverage it hides the shadow, so that pixel is not
                // checked.
                const QPoint behind = shadow + QPoint(x, y) - text;
                const bool textThere = plain.valid(behind) && qAlpha(plain.pixel(behind)) > 0;
                if (qAlpha(plain.pixel(x, y)) == 255 && !textThere) {
                    // With Alpha 100 and no blur, the shadow pixel is expected to be fully opaque
                    // red.
                    EXPECT_EQ(shadowed.pixel(shadow + QPoint(x, y)), qRgb(255, 0, 0));
                    ++shadowPixels;
                }
            }
        EXPECT_GT(shadowPixels, 20);
    }
}

// The full-opacity total is the reference, and each case expects its share within 1%; the expected
// shares treat Alpha as a percentage and 255 as full.
TEST(StyledLabel, OpacityScalesCoverageAndNeverOverflows)
{
    const long long full = TotalAlpha(Render(kBlocks, {}, Font(24)));
    ASSERT_GT(full, 0);
    // 255 is a value the settings file can hold; it must not wrap into less or corrupt pixels.
    struct Case {
        uint8_t alpha;
        double share;
    };
    for (Case c : {Case{50, 0.5}, Case{0, 0.0}, Case{25, 0.25}, Case{255, 1.0}}) {
        TextEffect effect;
        effect.Alpha = c.alpha;
        const QImage image = Render(kBlocks, effect, Font(24, kRed));
        EXPECT_NEAR(double(TotalAlpha(image)) / full, c.share, 0.01) << "alpha " << int(c.alpha);
        // Premultiplied pixels never hold more colour than coverage.
        for (int y = 0; y < image.height(); ++y) {
            // Reads the scan line directly as 32-bit pixels; in premultiplied form no channel can
            // exceed alpha, so a red channel above alpha would be an overflowed value.
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                ASSERT_LE(qRed(line[x]), qAlpha(line[x]));
        }
    }
}

TEST(StyledLabel, RotationTurnsTheBoxCounterClockwise)
{
    // One ideograph and then blank advance: the ink sits at the start of the line.
    const QString text = QStringLiteral("国　　　　");
    const QImage flat = Render(text, {}, Font(30));
    struct Case {
        int16_t angle;
        QSize size;
    };
    // A w × h box turned by 30° is w·cos + h·sin wide and w·sin + h·cos high: for a 150 × 30
    // rendering that gives 144 × 100 after int truncation, with 2 pixels allowed either way.
    const double diagonal30w =
        flat.width() * std::cos(M_PI / 6) + flat.height() * std::sin(M_PI / 6);
    const double diagonal30h =
        flat.width() * std::sin(M_PI / 6) + flat.height() * std::cos(M_PI / 6);
    // The 450 case must size like 90, the -90 case like 90, and the 180 case must keep the flat
    // size.
    for (Case c : {Case{90, flat.size().transposed()}, Case{-90, flat.size().transposed()},
                   Case{450, flat.size().transposed()}, Case{180, flat.size()},
                   Case{30, QSize(int(diagonal30w), int(diagonal30h))}}) {
        TextEffect effect;
        effect.Angle = c.angle;
        const QImage turned = Render(text, effect, Font(30));
        EXPECT_NEAR(turned.width(), c.size.width(), 2) << "angle " << c.angle;
        EXPECT_NEAR(turned.height(), c.size.height(), 2) << "angle " << c.angle;
    }
    TextEffect up;
    up.Angle = 90;  // the start of the line turns to the bottom
    const QImage ccw = Render(text, up, Font(30));
    // Turned counter-clockwise by 90, the start of the line, where the ink is, ends at the bottom,
    // so the centre of the ink box lies below the middle; -90 puts it above.
    EXPECT_GT(InkBox(ccw).center().y(), ccw.height() / 2);
    up.Angle = -90;
    const QImage cw = Render(text, up, Font(30));
    EXPECT_LT(InkBox(cw).center().y(), cw.height() / 2);
}

TEST(StyledLabel, OutlineLeavesTheInsideOfALargeGlyphEmpty)
{
    // At 150 pixels the block is large enough that the outline's rim is far from the glyph's
    // centre.
    const QImage solid = Render(QStringLiteral("█"), {}, Font(150));
    TextEffect effect;
    effect.Outline = true;
    const QImage outline = Render(QStringLiteral("█"), effect, Font(150));
    ASSERT_EQ(outline.size(), solid.size());
    const QRect ink = InkBox(solid);
    const QPoint centre = ink.center();
    EXPECT_EQ(qAlpha(solid.pixel(centre)), 255);
    // Outlining keeps the image size and clears the centre of the ink box. It keeps the pixel one
    // in from the ink's left edge fully covered and leaves under a third of the solid glyph's
    // total coverage.
    EXPECT_EQ(qAlpha(outline.pixel(centre)), 0);
    EXPECT_EQ(qAlpha(outline.pixel(ink.left() + 1, centre.y())), 255) << "the rim stays";
    EXPECT_LT(TotalAlpha(outline), TotalAlpha(solid) / 3);
}

TEST(StyledLabel, GradientRunsInEachOfItsSixDirections)
{
    // Start colour red, end colour blue; each case names where each colour must dominate.
    using Band = std::function<QRect(const QRect&)>;
    // Each band is an eighth of the ink box, along the edge it names or through the centre.
    const auto left = [](const QRect& r) {
        return QRect(r.left(), r.top(), r.width() / 8, r.height());
    };
    const auto right = [](const QRect& r) {
        return QRect(r.right() - r.width() / 8, r.top(), r.width() / 8, r.height());
    };
    const auto top = [](const QRect& r) {
        return QRect(r.left(), r.top(), r.width(), r.height() / 8);
    };
    const auto bottom = [](const QRect& r) {
        return QRect(r.left(), r.bottom() - r.height() / 8, r.width(), r.height() / 8);
    };
    const auto midColumn = [](const QRect& r) {
        return QRect(r.center().x() - r.width() / 16, r.top(), r.width() / 8, r.height());
    };
    const auto midRow = [](const QRect& r) {
        return QRect(r.left(), r.center().y() - r.height() / 16, r.width(), r.height() / 8);
    };
    struct Case {
        uint8_t style;
        Band startBand;
        Band endBand;
    };
    // The centre styles appear twice, so both outer sides are checked for the end colour.
    const Case cases[] = {
        {gsLeftToRight, left, right},    {gsRightToLeft, right, left},
        {gsTopToBottom, top, bottom},    {gsBottomToTop, bottom, top},
        {gsCenterToLR, midColumn, left}, {gsCenterToLR, midColumn, right},
        {gsCenterToTB, midRow, top},     {gsCenterToTB, midRow, bottom},
    };
    for (const Case& c : cases) {
        TextEffect effect;
        effect.Gradual.Enabled = true;
        effect.Gradual.StartColor = kRed;
        effect.Gradual.EndColor = kBlue;
        effect.Gradual.Style = c.style;
        const QImage image = Render(kBlocks, effect, Font(40));
        const QRect ink = InkBox(image);
        const MeanColour start = MeanOver(image, c.startBand(ink));
        const MeanColour end = MeanOver(image, c.endBand(ink));
        SCOPED_TRACE(testing::Message() << "style " << int(c.style));
        ASSERT_GT(start.count, 0);
        ASSERT_GT(end.count, 0);
        // In the mean of nearly opaque pixels, the start band must be red by a margin of 150 over
        // blue, and the end band blue by the same margin.
        EXPECT_GT(start.red, start.blue + 150);
        EXPECT_GT(end.blue, end.red + 150);
    }
}

TEST(StyledLabel, TextureLiesOverGradientOverPlainColourPlacedByItsMode)
{
    // A picture whose left half is green and right half red makes the placement visible.
    QImage halves(8, 8, QImage::Format_RGB32);
    halves.fill(Qt::green);
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            halves.setPixel(x, y, qRgb(255, 0, 0));
    TextEffect effect;
    effect.Gradual.StartColor = 0x00FFFF;  // yellow all along
    effect.Gradual.EndColor = 0x00FFFF;
    effect.Texture.Enabled = true;
    effect.Texture.Picture.kind = PictureKind::Bitmap;
    effect.Texture.Picture.image = halves;
    const LabelFont blueText = Font(40, kBlue);

    // Gives an invalid QColor for any pixel that is not fully covered, so a probe landing on a
    // partly covered pixel fails instead of matching a colour.
    const auto colourAt = [](const QImage& image, QPoint p) {
        const QRgb c = image.pixel(p);
        return qAlpha(c) == 255 ? QColor(c) : QColor();
    };
    struct Case {
        uint8_t mode;
        bool gradient;
        QColor left, right;
    };
    // Stretched: the picture's halves span the text; at the origin or centred, the small picture
    // leaves the gradient, or without one the font's colour, at the far ends.
    for (Case c :
         {Case{tmStretched, true, Qt::green, Qt::red}, Case{tmNormal, true, Qt::green, Qt::yellow},
          Case{tmCenter, true, Qt::yellow, Qt::yellow}, Case{tmNormal, false, Qt::green, Qt::blue},
          Case{tmCenter, false, Qt::blue, Qt::blue}}) {
        // Each case sets the mode and the gradient switch on the same effect, so the last settings
        // carry into the tiled and disabled checks below.
        effect.Texture.Mode = c.mode;
        effect.Gradual.Enabled = c.gradient;
        const QImage image = Render(kBlocks, effect, blueText);
        const QRect ink = InkBox(image);
        // Three rows below the ink's top, and one column in from each side, keeps the probes
        // inside the solid blocks.
        const int row = ink.top() + 3;
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " gradient " << c.gradient);
        EXPECT_EQ(colourAt(image, QPoint(ink.left() + 1, row)), c.left);
        EXPECT_EQ(colourAt(image, QPoint(ink.right() - 1, row)), c.right);
    }

    effect.Texture.Mode = tmTiled;
    effect.Gradual.Enabled = true;
    const QImage tiled = Render(kBlocks, effect, blueText);
    const MeanColour all = MeanOver(tiled, InkBox(tiled));
    // Tiling repeats both halves across the text, so average green and red come out close; blue
    // under 5 shows the blue font colour is covered.
    EXPECT_NEAR(all.green, all.red, 40) << "tiles of both halves all along";
    EXPECT_LT(all.blue, 5) << "neither gradient nor plain colour shows";

    effect.Texture.Enabled = false;  // a disabled texture leaves the gradient
    const QImage gradient = Render(kBlocks, effect, blueText);
    const MeanColour yellow = MeanOver(gradient, InkBox(gradient));
    EXPECT_GT(yellow.red, 250);
    EXPECT_LT(yellow.blue, 5);
}

// Each scattering effect must be deterministic (two renderings are equal), must change the image,
// and must keep total coverage within 10% of the plain text.
TEST(StyledLabel, ScatteringEffectsDrawTheSameEachTimeAndKeepRoughlyTheirInk)
{
    const QString text = QStringLiteral("计时器屏保");
    const QImage plain = Render(text, {}, Font(30, 0x808080));
    using Apply = void (*)(TextEffect&);
    struct Case {
        const char* name;
        Apply apply;
        bool sameAlpha;
    };
    const Case cases[] = {
        {"noise", [](TextEffect& e) { e.Noise = 255; }, true},
        {"spray", [](TextEffect& e) { e.Spray = 255; }, false},
        {"blur", [](TextEffect& e) { e.Blur = 100; }, false},
    };
    for (const Case& c : cases) {
        TextEffect effect;
        c.apply(effect);
        const QImage first = Render(text, effect, Font(30, 0x808080));
        SCOPED_TRACE(c.name);
        EXPECT_EQ(first, Render(text, effect, Font(30, 0x808080)));
        EXPECT_NE(first, plain);
        EXPECT_NEAR(double(TotalAlpha(first)) / TotalAlpha(plain), 1.0, 0.1);
        if (c.sameAlpha) {  // noise changes the colour of the dots, not where the text is
            // Converting to Alpha8 keeps only coverage, so noise must leave every pixel's alpha as
            // it is in the plain text.
            EXPECT_EQ(first.convertToFormat(QImage::Format_Alpha8),
                      plain.convertToFormat(QImage::Format_Alpha8));
        }
    }

    TextEffect blur;
    blur.Blur = 100;
    const QImage blurred = Render(QStringLiteral("█"), blur, Font(60));
    // Two pixels in from the corner of a blurred 60-pixel block, coverage must fall below a
    // quarter of full.
    EXPECT_LT(qAlpha(blurred.pixel(InkBox(blurred).topLeft() + QPoint(2, 2))), 64)
        << "a blurred edge fades";
}

TEST(StyledLabel, StrayFontSizesFromTheSettingsFileStayDrawable)
{
    struct Case {
        int size;
        int16_t angle;
    };
    // Sizes of zero, negative, very large and the int maximum, plus one rotated case, must each
    // give a non-null image no larger than 8192 in either direction.
    for (Case c :
         {Case{0, 0}, Case{-12, 0}, Case{100000, 0}, Case{2147483647, 0}, Case{100000, 45}}) {
        TextEffect effect;
        effect.Angle = c.angle;
        const QImage image = Render(QStringLiteral("第 10 天 第 10 天"), effect, Font(c.size));
        EXPECT_FALSE(image.isNull()) << c.size;
        EXPECT_LE(image.width(), 8192) << c.size;
        EXPECT_LE(image.height(), 8192) << c.size;
    }
    // A negative size renders as its magnitude: -20 gives the same image size as 20.
    const QImage negative = Render(QStringLiteral("第"), {}, Font(-20));
    EXPECT_EQ(negative.size(), Render(QStringLiteral("第"), {}, Font(20)).size());
}

namespace {

// A mask of the given size with full coverage at the listed points.
QImage MaskWithInk(QSize size, const std::vector<QPoint>& ink)
{
    // Every listed point must lie inside the size, since the scan line is indexed directly;
    // duplicate points just set full coverage again.
    QImage mask(size, QImage::Format_Alpha8);
    mask.fill(0);
    for (QPoint p : ink)
        mask.scanLine(p.y())[p.x()] = 255;
    return mask;
}

TEST(CoverageMask, CoveredBoxFindsInkWhereverItLiesInARow)
{
    // Rows are skipped several bytes at a time: ink at the first and last byte, around the
    // eight-byte steps and in rows shorter than one step must all be found.
    struct Case {
        int width;
        std::vector<int> xs;
    };
    // Ink of value 1, the weakest nonzero coverage, is placed on the middle of three rows. Widths
    // 1 and 5 are shorter than a step, 8 and 9 put ink at the end of the first step and the start
    // of the second, 16 straddles that boundary, and 17 and 41 leave a tail after whole steps.
    for (const Case& c :
         {Case{1, {0}}, Case{5, {4}}, Case{8, {7}}, Case{9, {8}}, Case{16, {7, 8}}, Case{17, {0}},
          Case{17, {16}}, Case{40, {15, 16}}, Case{40, {9, 31}}, Case{41, {23}}}) {
        QImage mask(c.width, 3, QImage::Format_Alpha8);
        mask.fill(0);
        for (int x : c.xs)
            mask.scanLine(1)[x] = 1;
        const int left = *std::min_element(c.xs.begin(), c.xs.end());
        const int right = *std::max_element(c.xs.begin(), c.xs.end());
        EXPECT_EQ(CoveredBox(mask), QRect(QPoint(left, 1), QPoint(right, 1)))
            << "width " << c.width;
    }
    // A mask with no ink must give an empty box.
    EXPECT_TRUE(CoveredBox(MaskWithInk(QSize(33, 4), {})).isEmpty());
}

// Three box passes in each direction done the plain way: every window summed afresh in doubles,
// beyond the mask counting as empty.
QImage ReferenceBlur(const QImage& mask, int radius)
{
    // Each output is the window's sum divided by the full 2r + 1, even where the window hangs past
    // the edge, so ink near a border loses weight; with r = 1 a lone 255 becomes 85 at itself and
    // at each neighbour after the first horizontal pass. Values are rounded after every pass, and
    // swapping v and t leaves the newest pass in v.
    const int w = mask.width(), h = mask.height();
    std::vector<double> v(size_t(w * h)), t(v.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v[size_t(y * w + x)] = mask.constScanLine(y)[x];
    auto pass = [&](bool horizontal) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double sum = 0;
                for (int d = -radius; d <= radius; ++d) {
                    const int sx = horizontal ? x + d : x, sy = horizontal ? y : y + d;
                    if (sx >= 0 && sx < w && sy >= 0 && sy < h)
                        sum += v[size_t(sy * w + sx)];
                }
                t[size_t(y * w + x)] = std::round(sum / (2 * radius + 1));
            }
        v.swap(t);
    };
    // Three rounds of horizontal then vertical passes, six passes in all.
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
    QImage out(mask.size(), QImage::Format_Alpha8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.scanLine(y)[x] = uchar(v[size_t(y * w + x)]);
    return out;
}

TEST(CoverageMask, BoxBlurSpreadsInkLikeAPlainBoxFilterUpToTheEdges)
{
    // Ink in the middle, against each edge and in masks narrower than the window: the running
    // sums must enter, slide and leave every row and column exactly as a fresh sum would.
    struct Case {
        QSize size;
        std::vector<QPoint> ink;
        int radius;
    };
    std::vector<QPoint> edgeLines;  // the whole top row and left column inked
    for (int i = 0; i < 24; ++i) {
        edgeLines.push_back(QPoint(i, 0));
        edgeLines.push_back(QPoint(0, i));
    }
    // The cases cover ink in the middle, a whole top row and left column, three corners, a 5-wide
    // mask under a 17-wide window, a 3-high mask under a 13-high window, and radius 1 around a run
    // of three.
    const Case cases[] = {
        {QSize(60, 40), {QPoint(30, 20), QPoint(31, 20), QPoint(30, 21)}, 3},
        {QSize(24, 24), edgeLines, 2},
        {QSize(60, 40), {QPoint(0, 0), QPoint(59, 39), QPoint(59, 0)}, 4},
        {QSize(5, 30), {QPoint(2, 15), QPoint(4, 16)}, 8},
        {QSize(30, 3), {QPoint(10, 1), QPoint(29, 2)}, 6},
        {QSize(45, 23), {QPoint(7, 3), QPoint(8, 3), QPoint(9, 3), QPoint(20, 19)}, 1},
    };
    for (const Case& c : cases) {
        QImage mask = MaskWithInk(c.size, c.ink);
        const QImage expected = ReferenceBlur(mask, c.radius);
        BoxBlurMask(mask, c.radius);
        // The largest per-pixel difference from the reference over the whole mask.
        int worst = 0;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                worst = std::max(worst,
                                 std::abs(mask.constScanLine(y)[x] - expected.constScanLine(y)[x]));
        // Fixed-point division rounds a little differently from the doubles over six passes.
        EXPECT_LE(worst, 2) << c.size.width() << "x" << c.size.height() << " radius " << c.radius;
    }
}

}  // namespace
