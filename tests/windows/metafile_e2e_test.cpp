// An enhanced metafile in the picture folder shows as the real Windows saver's background: its
// four coloured quadrants fill the snapshot in their places.

#include "saver_run.h"
#include "support/metafile_bytes.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(MetafilePicture, ShowsItsQuadrantsInTheSnapshot)
{
    SaverFolder folder;
    // Drawn in logical units through a window and viewport, as drawing programs write them.
    folder.write(L"pic/quadrants.emf", QuadrantEmf(MapMode::Anisotropic, 400, 300));
    const std::string pictures = (folder.path() / L"pic").string();
    folder.write(L"ScreenSaver.ini", "[System]\r\nMode=0\r\n[Water]\r\nWaterDirectory=" + pictures +
                                         "\r\n[Scroll]\r\nScroll=0\r\n");
    const auto shot = folder.path() / L"shot.png";
    SaverProcess saver(folder.program(), {L"--snapshot", shot.wstring(), L"--size", L"640x360",
                                          L"--now", L"2026-02-17T10:00:00"});
    ASSERT_TRUE(saver.waitForExit(60000)) << "no snapshot within a minute";
    ASSERT_EQ(saver.exitCode(), 0);
    const QImage image(QString::fromStdWString(shot.wstring()));
    ASSERT_EQ(image.size(), QSize(640, 360));

    // Near each corner, away from the text in the middle, each quadrant's own colour.
    const QPoint places[] = {{24, 24}, {615, 24}, {24, 335}, {615, 335}};
    for (int i = 0; i < 4; ++i) {
        const QColor expected(kQuadrantColours[size_t(i)]);
        const QColor actual = image.pixelColor(places[i]);
        EXPECT_LE(std::abs(actual.red() - expected.red()) +
                      std::abs(actual.green() - expected.green()) +
                      std::abs(actual.blue() - expected.blue()),
                  24)
            << "quadrant " << i << " at " << places[i].x() << "," << places[i].y() << " is "
            << actual.name().toStdString() << ", not " << expected.name().toStdString();
    }
}

}  // namespace
