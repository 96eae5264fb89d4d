#include "saver/hosted_layout.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace {

struct LayoutCase {
    QSize window;
    QSize monitor;
    QSize screen;
    int factor;
};

TEST(HostedLayoutTest, AScreenSizedWindowIsTheScreenASmallOneAMiniatureThatHoldsIt)
{
    const LayoutCase cases[] = {
        // A host's full-screen window, also on a monitor of another size than the primary.
        {{1920, 1080}, {1920, 1080}, {1920, 1080}, 1},
        {{1280, 1024}, {1280, 1024}, {1280, 1024}, 1},
        {{3840, 1080}, {1920, 1080}, {3840, 1080}, 1},
        // A little smaller than the monitor (a panel, a border): still the screen.
        {{1900, 1000}, {1920, 1080}, {1900, 1000}, 1},
        // Preview panes: the smallest whole factor whose virtual screen holds the monitor.
        {{320, 240}, {1920, 1080}, {1920, 1440}, 6},
        {{400, 300}, {1920, 1080}, {2000, 1500}, 5},
        {{1280, 720}, {1920, 1080}, {2560, 1440}, 2},
        {{300, 400}, {1920, 1080}, {2100, 2800}, 7},
        // Shapes no pane has are bounded: no side beyond 16384, no more than four monitors'
        // pixels, no factor beyond 4096.
        {{1, 1000}, {1920, 1080}, {16, 16000}, 16},
        {{4000, 4}, {1920, 1080}, {16000, 16}, 4},
        {{0, 0}, {1920, 1080}, {1920, 1920}, 1920},
        {{1, 1}, {16384, 16384}, {4096, 4096}, 4096},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.width()) + "x" + std::to_string(c.window.height()) +
                     " on " + std::to_string(c.monitor.width()) + "x" +
                     std::to_string(c.monitor.height()));
        const HostedLayout layout = HostedLayoutFor(c.window, c.monitor);
        EXPECT_EQ(layout.screen, c.screen);
        EXPECT_EQ(layout.factor, c.factor);
    }
}

TEST(HostedLayoutTest, BlocksAlignOutwardAndStayInside)
{
    const QRect bounds(0, 0, 1920, 1440);
    EXPECT_EQ(AlignedToBlocks(QRect(7, 13, 1, 1), 6, bounds), QRect(6, 12, 6, 6));
    EXPECT_EQ(AlignedToBlocks(QRect(6, 12, 6, 6), 6, bounds), QRect(6, 12, 6, 6));
    EXPECT_EQ(AlignedToBlocks(QRect(5, 11, 2, 2), 6, bounds), QRect(0, 6, 12, 12));
    EXPECT_EQ(AlignedToBlocks(QRect(1915, 1430, 50, 50), 6, bounds), QRect(1914, 1428, 6, 12));
    EXPECT_EQ(AlignedToBlocks(QRect(-20, -20, 10, 10), 6, bounds), QRect());
}

TEST(HostedLayoutTest, ShrinkingByBlocksIsTheMeanOfEachBlockWhereverItStarts)
{
    // Fine detail with every channel different: a mean that mixed up channels, blocks or rows
    // would show.
    QImage source(48, 36, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * x + y) % 256, (y * 53) % 256));
    for (const int factor : {1, 2, 3, 6}) {
        SCOPED_TRACE(factor);
        QImage whole(source.size() / factor, QImage::Format_RGB32);
        ShrinkByBlocks(source, source.rect(), factor, whole);
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                int sum[3] = {0, 0, 0};
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx) {
                        const QRgb p = source.pixel(x * factor + dx, y * factor + dy);
                        sum[0] += qRed(p);
                        sum[1] += qGreen(p);
                        sum[2] += qBlue(p);
                    }
                const int n = factor * factor;
                ASSERT_EQ(whole.pixel(x, y),
                          qRgb((sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n))
                    << x << "," << y;
            }
        // A part shrunk on its own lands where the whole shrink put it, and nowhere else.
        QImage part(whole.size(), QImage::Format_RGB32);
        part.fill(Qt::black);
        const QRect area = AlignedToBlocks(QRect(7, 5, 20, 13), factor, source.rect());
        ShrinkByBlocks(source, area, factor, part);
        const QRect target(area.topLeft() / factor, area.size() / factor);
        EXPECT_EQ(part.copy(target), whole.copy(target));
        EXPECT_EQ(part.pixel(target.right() + 1, target.top()), qRgb(0, 0, 0));
    }
}

}  // namespace
