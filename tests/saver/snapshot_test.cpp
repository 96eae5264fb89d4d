#include "saver/snapshot.h"

#include "saver/run_saver.h"
#include "saver_window_fixture.h"
#include "support/pixel_counts.h"

#include <QApplication>
#include <QPainter>

namespace {

const QColor kSkyBlue(166, 202, 240);

// The label drawn alone on the background colour, the size of its own box.
QImage RenderedAlone(const StyledLabel& label, QColor background)
{
    QImage alone(label.geometry().size(), QImage::Format_RGB32);
    alone.fill(background);
    QPainter painter(&alone);
    painter.translate(-label.left(), -label.top());
    label.paint(painter);
    return alone;
}

// A picture with detail everywhere, so that every shift of a pixel shows.
bool SaveStripes(const std::string& path)
{
    QImage stripes(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            stripes.setPixel(x, y, qRgb(x, y, (x * 7 + y * 3) & 255));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return stripes.save(QString::fromStdString(path));
}

TEST_F(SaverWindowTest, SnapshotOfOneSaverStartShowsEachLabelAtItsPlace)
{
    setDate(Setting::StartDate, EncodeDate(2024, 1, 1));
    setInteger(Setting::Mode, 1);  // colour mode: no ripples in the way of the comparison
    clock->set(EncodeDateTime(2024, 1, 11, 9, 30, 0));
    const auto window = create();
    const QImage shot = RenderSnapshot(window->scene());
    ASSERT_EQ(shot.size(), QSize(1920, 1080));

    EXPECT_EQ(window->scene().label(SaverLabel::N).text(), QStringLiteral("第 10 天"));
    EXPECT_EQ(window->scene().label(SaverLabel::StartEnd).text(),
              QStringLiteral("2024年1月1日 至 2024年1月11日"));
    EXPECT_TRUE(window->scene()
                    .label(SaverLabel::ltw)
                    .text()
                    .startsWith(QStringLiteral("癸卯(兔)年 十二月初一  ")));

    for (const SaverLabel which :
         {SaverLabel::Title, SaverLabel::N, SaverLabel::StartEnd, SaverLabel::ltw}) {
        const StyledLabel& label = window->scene().label(which);
        SCOPED_TRACE(label.text().toStdString());
        ASSERT_TRUE(QRect(0, 0, 1920, 1080).contains(label.geometry()));
        const QImage alone = RenderedAlone(label, kSkyBlue);
        EXPECT_GT(PixelsUnlike(alone, kSkyBlue), 500);  // there is text to find
        EXPECT_EQ(shot.copy(label.geometry()), alone);
    }
    // Away from the text the background shows plain.
    EXPECT_EQ(QColor(shot.pixel(5, 1075)), kSkyBlue);
}

// Every label of the default layout stays on the screen at common screen sizes, in Chinese and in
// English, whose clock and weekday are the longest; the calendar line keeps its size and place
// while the seconds tick, and shrinks only as much as it must.
TEST_F(SaverWindowTest, SnapshotsKeepEveryLineOnTheScreen)
{
    struct Case {
        const char* locale;
        QSize screen;
    };
    const Case cases[] = {
        {"en_US", {1280, 720}}, {"en_US", {1366, 768}}, {"en_US", {1920, 1080}},
        {"zh_CN", {1280, 720}}, {"zh_CN", {1366, 768}}, {"zh_CN", {1920, 1080}},
    };
    // A Wednesday of 丙午(马)年 八月二十 at its last second, then the next day at times of its
    // widest and narrowest clock.
    const DateTime start = EncodeDateTime(2026, 9, 30, 23, 59, 59);
    const DateTime nextDay = EncodeDateTime(2026, 10, 1, 0, 0, 0);
    const DateTime later[] = {
        EncodeDateTime(2026, 10, 1, 1, 11, 11), EncodeDateTime(2026, 10, 1, 12, 58, 58),
        EncodeDateTime(2026, 10, 1, 20, 0, 0), EncodeDateTime(2026, 10, 1, 23, 59, 59)};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.locale << " " << c.screen.width() << "x" << c.screen.height());
        locale = QLocale(c.locale);
        clock->set(start);
        const auto window = create(c.screen);
        const QRect screen(QPoint(), c.screen);
        const auto allOnScreen = [&] {
            for (const SaverLabel which :
                 {SaverLabel::Title, SaverLabel::N, SaverLabel::StartEnd, SaverLabel::ltw}) {
                const StyledLabel& label = window->scene().label(which);
                EXPECT_TRUE(screen.contains(label.geometry()))
                    << label.text().toStdString() << " at " << label.left() << "," << label.top()
                    << " " << label.width() << "x" << label.height();
            }
        };
        ASSERT_EQ(RenderSnapshot(window->scene()).size(), c.screen);
        allOnScreen();

        const StyledLabel& line = window->scene().label(SaverLabel::ltw);
        const int room = c.screen.width() - 2 * (c.screen.width() / 32);
        if (line.font().Size < 48) {
            EXPECT_GT(line.width(), room * 9 / 10) << "shrunk further than needed";
        }
        // From the first tick of the new day on, the line neither moves nor changes its size.
        clock->set(nextDay);
        window->scene().tmr_ltwTimer();
        allOnScreen();
        const int left = line.left();
        const int size = line.font().Size;
        for (const DateTime now : later) {
            clock->set(now);
            window->scene().tmr_ltwTimer();
            allOnScreen();
            EXPECT_EQ(line.left(), left);
            EXPECT_EQ(line.font().Size, size);
        }
    }
}

TEST_F(SaverWindowTest, SnapshotOfPictureModeShowsRipples)
{
    ASSERT_TRUE(SaveStripes(dir.file("pic/s.png")));
    random = std::make_shared<ScriptedRandom>(
        std::vector<uint32_t>{0x12345678u, 0x9abcdef0u, 0x0fedcba9u, 0x87654321u, 0x31415926u});
    const auto calm = create(QSize(320, 240));
    const QImage still = calm->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto window = create(QSize(320, 240));
    const QImage rippled = RenderSnapshot(window->scene());
    EXPECT_NE(rippled, still);
}

// The water of a picture-mode snapshot, pixel for pixel, as it has always been drawn: the labels
// lie off the screen, so only the stretched picture and one second of random drops show. The
// fingerprint was taken from the saver before its pictures were decoded on a worker and before its
// water was drawn straight into the window; it holds as long as neither changes what is seen.
TEST_F(SaverWindowTest, SnapshotOfPictureModeKeepsItsPixels)
{
    ASSERT_TRUE(SaveStripes(dir.file("pic/s.png")));
    for (const Setting top :
         {Setting::TitleTop, Setting::NTop, Setting::StartEndTop, Setting::LtwTop})
        setInteger(top, -5000);
    random = std::make_shared<ScriptedRandom>(std::vector<uint32_t>{
        0x12345678u, 0x9abcdef0u, 0x0fedcba9u, 0x87654321u, 0x31415926u, 0x27182818u});
    const auto window = create(QSize(320, 240));
    const QImage shot = RenderSnapshot(window->scene());
    ASSERT_EQ(shot.size(), QSize(320, 240));
    // FNV-1a over the pixels, row by row.
    uint64_t fingerprint = 14695981039346656037ull;
    for (int y = 0; y < shot.height(); ++y) {
        const uchar* row = shot.constScanLine(y);
        for (int i = 0; i < shot.width() * 4; ++i)
            fingerprint = (fingerprint ^ row[i]) * 1099511628211ull;
    }
    EXPECT_NE(shot.pixel(5, 5), qRgb(192, 192, 192));
    EXPECT_EQ(fingerprint, 4709909249091539101ull) << std::hex << fingerprint;
}

TEST(SnapshotOptions, RunWritesThePictureOrFailsLoudly)
{
    TempDir dir;
    QApplication& app = *qApp;
    const std::string out = dir.file("shot.png");
    EXPECT_EQ(RunSaverSnapshot(app, {out, QSize(200, 150), {}}), 0);
    EXPECT_EQ(QImage(QString::fromStdString(out)).size(), QSize(200, 150));

    EXPECT_NE(RunSaverSnapshot(app, {dir.file("missing/folder/shot.png"), QSize(20, 15), {}}), 0);
}

}  // namespace
