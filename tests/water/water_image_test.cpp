#include "water/water_image.h"

#include "water/ripple_field.h"
#include "water/ripple_places.h"
#include "water/ripple_render.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Every pixel of this picture tells where it lies (red = x, green = y), so a frame shows how far
// each pixel was shifted by the water.
QImage PositionPicture()
{
    QImage picture(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            picture.setPixel(x, y, qRgb(x, y, 0));
    return picture;
}

// The area lies away from the window's corner, so that window and frame coordinates differ.
const QRect kArea(30, 20, 256, 256);

// A water picture over kArea showing PositionPicture, without random drops.
struct Water {
    Water()
    {
        water.setGeometry(kArea);
        water.setPicture(PositionPicture());
        water.RandomDelay = 0;
        plain = water.frame();
    }
    void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            water.advance(WaterImage::kStepMs);
    }
    // Pixels of the frame inside `region` (frame coordinates) that differ from the calm picture.
    int disturbed(const QRect& region) const
    {
        const QImage frame = water.frame();
        int count = 0;
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x)
                count += frame.pixel(x, y) != plain.pixel(x, y);
        return count;
    }
    // The longest shift of any pixel, read from the position colours.
    int largestShift() const
    {
        const QImage frame = water.frame();
        int largest = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const QRgb pixel = frame.pixel(x, y);
                largest =
                    std::max({largest, std::abs(qRed(pixel) - x), std::abs(qGreen(pixel) - y)});
            }
        return largest;
    }

    WaterImage water;
    QImage plain;
};

TEST(WaterImageTest, DropDisturbsThePictureAroundItsPointOnly)
{
    Water w;
    // Window point (80, 70) is frame point (50, 50).
    w.water.Blob(80, 70, 0, 1000);
    const QRegion changed = w.water.advance(WaterImage::kStepMs);
    w.steps(2);

    EXPECT_GT(w.disturbed(QRect(40, 40, 20, 20)), 30);
    EXPECT_EQ(w.disturbed(QRect(0, 120, 256, 136)), 0);
    EXPECT_EQ(w.disturbed(QRect(120, 0, 136, 256)), 0);
    // The area to repaint is in window coordinates, around the drop's rows and not the whole area.
    EXPECT_TRUE(changed.contains(QPoint(80, 70)));
    EXPECT_LT(changed.boundingRect().height(), 40);

    // Points outside the area start nothing.
    Water outside;
    outside.water.Blob(10, 10, 0, 1000);
    outside.water.Blob(kArea.right() + 1, 70, 8, 1000);
    EXPECT_TRUE(outside.water.advance(WaterImage::kStepMs).isEmpty());
    EXPECT_EQ(outside.disturbed(QRect(0, 0, 256, 256)), 0);
}

TEST(WaterImageTest, DampingDecidesHowLongRipplesLive)
{
    // Steps (of 20 ms) until a strong drop has left the picture calm again, or -1 within 10 s.
    const auto stepsToCalm = [](int damping) {
        Water w;
        w.water.Damping = damping;
        w.water.Blob(160, 150, 12, 1000);
        for (int step = 1; step <= 500; ++step) {
            if (w.water.advance(WaterImage::kStepMs).isEmpty())
                return w.disturbed(QRect(0, 0, 256, 256)) == 0 ? step : -2;
        }
        return -1;
    };
    const int usual = stepsToCalm(30);
    EXPECT_GT(usual, 25);   // visible for a while...
    EXPECT_LE(usual, 150);  // ...and gone within three seconds
    EXPECT_LT(stepsToCalm(120), usual);
    EXPECT_EQ(stepsToCalm(0), -1);
}

TEST(WaterImageTest, ResetRipplesShowsThePlainPictureAtOnce)
{
    Water w;
    w.water.Blob(100, 100, 6, 1000);
    w.water.mouseMoved(QPoint(40, 200));
    w.water.mouseMoved(QPoint(250, 230));
    w.steps(10);
    ASSERT_GT(w.disturbed(QRect(0, 0, 256, 256)), 1000);

    w.water.ResetRipples();
    EXPECT_EQ(w.disturbed(QRect(0, 0, 256, 256)), 0);
    // The next frame repaints where the ripples were, and then there is nothing more to do.
    const QRegion repainted = w.water.advance(WaterImage::kStepMs);
    EXPECT_TRUE(repainted.contains(QPoint(100, 100)));
    EXPECT_TRUE(repainted.contains(QPoint(kArea.left() + 200, kArea.top() + 210)));
    EXPECT_TRUE(w.water.advance(WaterImage::kStepMs).isEmpty());
    EXPECT_EQ(w.disturbed(QRect(0, 0, 256, 256)), 0);
}

TEST(WaterImageTest, StrongerDropsShiftThePictureFarther)
{
    const auto largestShift = [](int strength) {
        Water w;
        w.water.Blob(158, 148, 0, strength);
        w.steps(4);
        return w.largestShift();
    };
    const int weak = largestShift(400);
    const int strong = largestShift(1000);
    EXPECT_GE(weak, 5);
    EXPECT_GE(strong * 10, weak * 22);  // heights add up linearly: about 2.5 times as far
}

TEST(WaterImageTest, WithoutAPictureNothingIsDrawn)
{
    WaterImage water;
    water.setGeometry(QRect(0, 0, 40, 30));
    QImage target(40, 30, QImage::Format_RGB32);
    target.fill(QColor(192, 192, 192));
    const QImage before = target.copy();

    const auto paintAll = [&] {
        QPainter painter(&target);
        water.paint(painter, target.rect());
    };
    paintAll();
    EXPECT_EQ(target, before);
    EXPECT_TRUE(water.frame().isNull());
    EXPECT_TRUE(water.advance(1000).isEmpty());

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    water.setPicture(picture);
    ASSERT_TRUE(water.hasPicture());
    water.clearPicture();
    EXPECT_FALSE(water.hasPicture());
    water.Blob(20, 15, 0, 1000);
    water.advance(WaterImage::kStepMs);
    paintAll();
    EXPECT_EQ(target, before);
}

TEST(WaterImageTest, PictureIsStretchedOverTheAreaIgnoringItsShape)
{
    // A wide picture, left half red and right half blue, over a tall area.
    QImage picture(20, 2, QImage::Format_RGB32);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 2; ++y)
            picture.setPixel(x, y, x < 10 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    WaterImage water;
    water.setPicture(picture);
    water.setGeometry(QRect(10, 5, 40, 80));

    QImage target(60, 90, QImage::Format_RGB32);
    target.fill(Qt::green);
    {
        QPainter painter(&target);
        water.paint(painter, target.rect());
    }
    // Filled to every edge of the area: no bars above or below as a kept aspect ratio would leave.
    EXPECT_EQ(target.pixel(11, 6), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(11, 84), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(48, 6), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(48, 84), qRgb(0, 0, 255));
    // Nothing outside the area.
    EXPECT_EQ(target.pixel(9, 40), QColor(Qt::green).rgb());
    EXPECT_EQ(target.pixel(30, 4), QColor(Qt::green).rgb());
    EXPECT_EQ(target.pixel(30, 85), QColor(Qt::green).rgb());

    // Only the exposed part is drawn.
    target.fill(Qt::green);
    {
        QPainter painter(&target);
        water.paint(painter, QRect(0, 0, 20, 20));
    }
    EXPECT_EQ(target.pixel(15, 15), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(25, 15), QColor(Qt::green).rgb());
    EXPECT_EQ(target.pixel(15, 25), QColor(Qt::green).rgb());
}

TEST(WaterImageTest, RandomDropsComeAtTheirPaceWhereChanceSays)
{
    struct Case {
        int delay;
        int elapsedMs;
        int drops;
    };
    const Case cases[] = {
        {300, 280, 0},   {300, 300, 1},  {300, 620, 2},
        {100, 1000, 10}, {310, 1240, 4},  // the pace does not drift to whole steps: drops at 320, 620, 940, 1240
        {0, 1000, 0},    {-5, 1000, 0},
    };
    for (const Case& c : cases) {
        Water w;
        w.water.RandomDelay = c.delay;
        int draws = 0;
        // Half of the range: the middle of the area.
        w.water.setRandomSource([&draws] {
            ++draws;
            return 0x80000000u;
        });
        w.steps(c.elapsedMs / WaterImage::kStepMs);
        EXPECT_EQ(draws, 2 * c.drops) << "every " << c.delay << " ms for " << c.elapsedMs << " ms";
        if (c.drops > 0) {
            EXPECT_GT(w.disturbed(QRect(118, 118, 20, 20)), 0);
            EXPECT_EQ(w.disturbed(QRect(0, 0, 40, 40)), 0);
        }
    }
}

TEST(WaterImageTest, ALongPauseIsNotCaughtUp)
{
    Water w;
    w.water.RandomDelay = 300;
    int draws = 0;
    w.water.setRandomSource([&draws] {
        ++draws;
        return 0x40000000u;
    });
    // An hour in one go (a suspended machine) runs a few steps, not 180000 steps and 12000 drops.
    w.water.advance(3600 * 1000);
    EXPECT_LE(draws, 2);
    // The pace goes on from there.
    w.steps(15);
    EXPECT_EQ(draws, 2);
}

TEST(WaterImageTest, MouseStartsRipplesAlongItsPathAndWhereItPresses)
{
    Water w;
    // Frame row 128 from x 10 to 240, in window coordinates.
    w.water.mouseMoved(QPoint(kArea.left() + 10, kArea.top() + 128));
    w.water.mouseMoved(QPoint(kArea.left() + 240, kArea.top() + 128));
    w.steps(1);
    for (const int x : {12, 60, 125, 190, 238})
        EXPECT_GT(w.disturbed(QRect(x - 2, 118, 4, 20)), 0) << "at x " << x;
    EXPECT_EQ(w.disturbed(QRect(0, 0, 256, 80)), 0);
    EXPECT_EQ(w.disturbed(QRect(0, 180, 256, 76)), 0);

    // The pointer resting or jiggling within one cell adds nothing more.
    Water resting;
    resting.water.mouseMoved(QPoint(100, 100));
    resting.steps(1);
    const QImage once = resting.water.frame();
    Water jiggling;
    jiggling.water.mouseMoved(QPoint(100, 100));
    jiggling.water.mouseMoved(QPoint(101, 101));
    jiggling.water.mouseMoved(QPoint(100, 100));
    jiggling.steps(1);
    EXPECT_EQ(jiggling.water.frame(), once);

    Water pressed;
    pressed.water.leftPressed(QPoint(kArea.left() + 200, kArea.top() + 40));
    pressed.steps(2);
    EXPECT_GT(pressed.disturbed(QRect(190, 30, 20, 20)), 0);
    EXPECT_EQ(pressed.disturbed(QRect(0, 100, 256, 156)), 0);
}

TEST(WaterImageTest, EveryFrameShapeIsDisplacedPixelForPixel)
{
    // Rough water over pictures of many shapes: widths that leave frame rows aligned, half
    // aligned or unaligned in memory, odd widths and heights (cells covering one column or one
    // row) and rows longer than one run of cells; drawn whole and in pieces that start and end
    // in the middle of cells. Each pixel must be the picture pixel the slope above it points to,
    // its cell's block kept whole inside the picture.
    struct Shape {
        int width;
        int height;
    };
    const Shape shapes[] = {{300, 40}, {298, 21}, {301, 41}, {303, 8}, {2, 2}, {3, 5}, {517, 6}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height);
        std::mt19937 engine(uint32_t(shape.width * 1000 + shape.height));
        QImage plain(shape.width, shape.height, QImage::Format_RGB32);
        for (int y = 0; y < shape.height; ++y)
            for (int x = 0; x < shape.width; ++x)
                plain.setPixel(x, y, 0xFF000000u | (engine() & 0xFFFFFFu));
        RippleField field;
        field.resize((shape.width + 1) / kRippleCellPixels, (shape.height + 1) / kRippleCellPixels);
        for (int i = 0; i < field.width() * field.height(); ++i)
            field.drop(int(engine() % uint32_t(field.width())),
                       int(engine() % uint32_t(field.height())), 0, int(engine() % 1601) - 800);
        RipplePlaces places;
        places.reset(shape.width, shape.height, int(plain.bytesPerLine() / 4));
        std::vector<RippleSpan> changed;
        places.update(field, changed);
        EXPECT_EQ(changed.empty(), shape.width <= 2);  // one cell has no slope

        const auto expected = [&](int x, int y) {
            const int cx = x / kRippleCellPixels;
            const int cy = y / kRippleCellPixels;
            const int dx = (field.at(cx - 1, cy) - field.at(cx + 1, cy)) / kRippleSlopeDivisor;
            const int dy = (field.at(cx, cy - 1) - field.at(cx, cy + 1)) / kRippleSlopeDivisor;
            // A last cell one pixel wide or high may reach the last column or row.
            const int blockWidth =
                std::min(kRippleCellPixels, shape.width - cx * kRippleCellPixels);
            const int blockHeight =
                std::min(kRippleCellPixels, shape.height - cy * kRippleCellPixels);
            const int left = std::clamp(cx * kRippleCellPixels + dx, 0, shape.width - blockWidth);
            const int top = std::clamp(cy * kRippleCellPixels + dy, 0, shape.height - blockHeight);
            return plain.pixel(left + x % kRippleCellPixels, top + y % kRippleCellPixels);
        };
        // The whole picture, then pieces of it drawn into a larger target at an odd place.
        std::vector<QRect> pieces = {QRect(0, 0, shape.width, shape.height)};
        for (int i = 0; i < 12; ++i) {
            const int left = int(engine() % uint32_t(shape.width));
            const int top = int(engine() % uint32_t(shape.height));
            pieces.push_back(QRect(left, top, 1 + int(engine() % uint32_t(shape.width - left)),
                                   1 + int(engine() % uint32_t(shape.height - top))));
        }
        for (const QRect& piece : pieces) {
            SCOPED_TRACE(testing::Message() << "piece at " << piece.x() << "," << piece.y() << " "
                                            << piece.width() << " x " << piece.height());
            QImage target(piece.width() + 5, piece.height() + 3, QImage::Format_RGB32);
            target.fill(Qt::black);
            RenderRipplePixels(places, plain, piece, target.scanLine(1) + 3 * 4,
                               target.bytesPerLine());
            int wrong = 0;
            int outside = 0;
            for (int y = 0; y < target.height(); ++y) {
                for (int x = 0; x < target.width(); ++x) {
                    const QPoint at(x - 3 + piece.left(), y - 1 + piece.top());
                    if (piece.contains(at))
                        wrong += target.pixel(x, y) != expected(at.x(), at.y());
                    else
                        outside += target.pixel(x, y) != QColor(Qt::black).rgb();
                }
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(outside, 0);
        }
    }
}

// The field steps only the cells of each row that can change, and knows which cells may slope and
// the largest height around each row; checked against the wave rule over the whole grid, in the
// vector and the plain part of a row (widths that are and are not multiples of eight cells),
// through drops, growth and damping.
TEST(WaterImageTest, TheFieldStepsWhereTheWaterIsAndKnowsWhereThatIs)
{
    for (const int width : {37, 40}) {
        const int height = 30;
        RippleField field;
        field.resize(width, height);
        // The rule applied to every cell, on maps of our own with a zero border.
        std::vector<int> current(size_t(width + 2) * (height + 2), 0);
        std::vector<int> previous = current;
        const auto cell = [&](std::vector<int>& map, int x, int y) -> int& {
            return map[size_t(y + 1) * (width + 2) + size_t(x + 1)];
        };
        std::mt19937 engine{uint32_t(width)};
        for (int step = 0; step < 80; ++step) {
            const int damping = step < 40 ? 0 : 40;
            if (step % 7 == 0) {
                const int x = int(engine() % uint32_t(width));
                const int y = int(engine() % uint32_t(height));
                const int strength = int(engine() % 2001) - 1000;
                field.drop(x, y, 0, strength);
                cell(current, x, y) = std::clamp(cell(current, x, y) + strength,
                                                 -RippleField::kMaxHeight, RippleField::kMaxHeight);
            }
            field.step(damping);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    int v = (cell(current, x, y - 1) + cell(current, x, y + 1) +
                             cell(current, x - 1, y) + cell(current, x + 1, y)) /
                                2 -
                            cell(previous, x, y);
                    const int loss = (std::abs(v) * damping + RippleField::kDampingUnit - 1) >>
                                     RippleField::kDampingShift;
                    cell(previous, x, y) =
                        std::clamp(v > 0 ? v - loss : v + loss, -RippleField::kMaxHeight,
                                   RippleField::kMaxHeight);
                }
            }
            std::swap(current, previous);
            for (int y = 0; y < height; ++y) {
                SCOPED_TRACE(testing::Message()
                             << "width " << width << " step " << step << " row " << y);
                int peak = 0;
                for (int x = 0; x < width; ++x) {
                    ASSERT_EQ(field.at(x, y), cell(current, x, y)) << "x " << x;
                    for (int row = y - 1; row <= y + 1; ++row)
                        peak = std::max(peak, std::abs(cell(current, x, row)));
                    const bool maySlope = cell(current, x - 1, y) || cell(current, x + 1, y) ||
                                          cell(current, x, y - 1) || cell(current, x, y + 1);
                    const RippleField::CellSpan span = field.spanAround(y);
                    if (maySlope) {
                        ASSERT_TRUE(x >= span.first && x < span.end) << "x " << x;
                    }
                }
                ASSERT_EQ(field.peakAround(y), peak);
                ASSERT_EQ(field.rowSloped(y), peak != 0);
            }
        }
    }
}

// The window repaints only what advance() reports; the frames it then shows are exactly the
// frames a full repaint would show, whether the water is drawn straight into the window's image
// (plain or premultiplied) or through pieces of its own (as under a clipping painter).
TEST(WaterImageTest, RepaintingOnlyTheReportedAreasEqualsAFullRepaint)
{
    Water w;
    w.water.RandomDelay = 100;
    w.water.setRandomSource([engine = std::mt19937(5)]() mutable { return uint32_t(engine()); });
    const QRect window(0, 0, 320, 300);
    QImage direct(window.size(), QImage::Format_RGB32);
    direct.fill(Qt::black);
    QImage through = direct.copy();
    // The window's backing store on X11 holds premultiplied pixels.
    QImage premultiplied = direct.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&](QImage& target, const QRegion& region, bool clip) {
        QPainter painter(&target);
        if (clip)
            painter.setClipRect(window);
        w.water.paint(painter, region);
    };
    paint(direct, window, false);
    paint(through, window, true);
    paint(premultiplied, window, false);
    int repainted = 0;
    for (int frame = 1; frame <= 240; ++frame) {
        if (frame % 40 == 1)
            w.water.mouseMoved(QPoint(40 + frame, 60 + frame / 2));
        if (frame == 150)
            w.water.ResetRipples();
        const QRegion changed = w.water.advance(WaterImage::kStepMs);
        repainted += changed.isEmpty() ? 0 : 1;
        paint(direct, changed, false);
        paint(through, changed, true);
        paint(premultiplied, changed, false);
        if (frame % 10 == 0) {
            QImage full(window.size(), QImage::Format_RGB32);
            full.fill(Qt::black);
            paint(full, window, false);
            ASSERT_EQ(direct, full) << "frame " << frame;
            ASSERT_EQ(through, full) << "frame " << frame;
            ASSERT_EQ(premultiplied, full.convertToFormat(QImage::Format_ARGB32_Premultiplied))
                << "frame " << frame;
        }
    }
    EXPECT_GT(repainted, 100);
}

// Water too flat to move a pixel, and water that has come to rest, cost no painting.
TEST(WaterImageTest, FlatWaterReportsNothingToRepaint)
{
    Water w;
    w.water.Blob(100, 100, 0, 12);  // slopes below one pixel's shift
    for (int step = 0; step < 20; ++step)
        EXPECT_TRUE(w.water.advance(WaterImage::kStepMs).isEmpty()) << "step " << step;

    w.water.Blob(100, 100, 6, 1000);
    EXPECT_FALSE(w.water.advance(WaterImage::kStepMs).isEmpty());
    int quietFrames = 0;
    for (int step = 0; step < 400; ++step)
        quietFrames = w.water.advance(WaterImage::kStepMs).isEmpty() ? quietFrames + 1 : 0;
    EXPECT_GT(quietFrames, 100);
    EXPECT_EQ(w.disturbed(QRect(0, 0, 256, 256)), 0);
}

// A picture prepared elsewhere is taken as it is when it has the area's size; a new picture can
// fade in over the old one, and only then is what lies below ever seen through the water.
TEST(WaterImageTest, PreparedPicturesAndCrossFades)
{
    const QRect area(0, 0, 64, 48);
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue(16, 16, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    WaterImage water;
    water.RandomDelay = 0;
    water.setGeometry(area);

    QImage prepared = StretchForWater(red, area.size());
    ASSERT_EQ(prepared.size(), area.size());
    prepared.setPixel(5, 5, qRgb(0, 255, 0));  // marks the prepared copy as the one shown
    water.setPicture(red, prepared);
    EXPECT_EQ(water.frame().pixel(5, 5), qRgb(0, 255, 0));
    EXPECT_TRUE(water.coversArea());
    water.setPicture(red, StretchForWater(red, QSize(10, 10)));  // the wrong size: stretched here
    EXPECT_EQ(water.frame().pixel(5, 5), QColor(Qt::red).rgb());

    const auto shown = [&] {
        QImage screen(area.size(), QImage::Format_RGB32);
        screen.fill(Qt::white);
        QPainter painter(&screen);
        water.paint(painter, area);
        painter.end();
        return QColor(screen.pixel(30, 20));
    };
    water.setPicture(blue, QImage(), 200);
    EXPECT_FALSE(water.coversArea());
    EXPECT_EQ(shown(), QColor(Qt::red));
    EXPECT_EQ(water.advance(100), QRegion(area));
    const QColor halfway = shown();
    EXPECT_NEAR(halfway.red(), 128, 4);
    EXPECT_NEAR(halfway.blue(), 128, 4);
    EXPECT_EQ(water.advance(100), QRegion(area));
    EXPECT_EQ(shown(), QColor(Qt::blue));
    EXPECT_TRUE(water.coversArea());
    EXPECT_TRUE(water.advance(100).isEmpty());

    // The first picture fades in over what lies below.
    WaterImage first;
    first.setGeometry(area);
    first.RandomDelay = 0;
    first.setPicture(blue, QImage(), 100);
    QImage screen(area.size(), QImage::Format_RGB32);
    screen.fill(Qt::white);
    first.advance(50);
    {
        QPainter painter(&screen);
        first.paint(painter, area);
    }
    EXPECT_NEAR(QColor(screen.pixel(1, 1)).red(), 128, 4);
    EXPECT_NEAR(QColor(screen.pixel(1, 1)).blue(), 255, 1);
}

}  // namespace
