/*
 * Tests the screen-saver window that the fixture's create() builds from settings, picture files,
 * an injected clock and scripted random draws, then inspects its scene: labels, scroll layout,
 * timers, background mode, logo and closing rules. The timer slots (tmr_ltwTimer,
 * Timer_scrollTimer, Timer_delayTimer, Tmr_randomTimer) are called directly in place of the timers
 * firing, so each test moves the clock first and then calls the slot. After a tick that replaces
 * the background picture, finishPictureLoading must run before the pixels are checked. Decode
 * failures land as lines in the fixture's reports.
 */
#include "calendar/day_counter.h"
#include "platform/regional_format.h"
#include "saver/close_hook_filter.h"
#include "saver_window_fixture.h"
#include "water/water_image.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {

// Background expected whenever a water image exists but holds no picture, and for the modes other
// than 0 and 1 in the table below.
const QColor kSilver(192, 192, 192);
const QColor kSkyBlue(166, 202, 240);  // BKColor 15780518

// Shorthand for the text of one label in the window's scene.
QString Text(SaverLabel which, const TfrmScreenSaver& window)
{
    return window.scene().label(which).text();
}

TEST_F(SaverWindowTest, WithoutAnySettingsFileEveryDefaultShows)
{
    // create() with no size gives a 1920x1080 window, as the geometry check below shows.
    const auto window = create();
    const TfrmScreenSaver& w = *window;

    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tarnik计时器屏保"));
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.geometry(), QRect(0, 0, 1920, 1080));

    EXPECT_EQ(Text(SaverLabel::Title, w), QStringLiteral("Tarnik工作室成立至今"));
    EXPECT_EQ(Text(SaverLabel::N, w), QStringLiteral("第 7040 天"));  // since 2004-10-02
    EXPECT_EQ(Text(SaverLabel::StartEnd, w), QStringLiteral("2004年10月2日 至 2024年1月11日"));
    // The calendar line is the lunar date, two spaces, the long time text, two spaces and the
    // weekday; the expected value is built with the same regional helpers, so it follows the
    // fixture's locale.
    EXPECT_EQ(Text(SaverLabel::ltw, w), QStringLiteral("癸卯(兔)年 十二月初一  ") +
                                            LongTimeText(9, 30, 0) + QStringLiteral("  ") +
                                            WeekdayName(EncodeDate(2024, 1, 11)));

    // Default style; shadow on all four, texture on all but the date range.
    for (const SaverLabel which :
         {SaverLabel::Title, SaverLabel::N, SaverLabel::StartEnd, SaverLabel::ltw}) {
        const StyledLabel& label = w.scene().label(which);
        SCOPED_TRACE(label.text().toStdString());
        EXPECT_EQ(label.font().Name, "宋体");
        EXPECT_EQ(label.font().Size, 48);
        EXPECT_EQ(label.font().Color, 0);
        EXPECT_TRUE(label.effect().Shadow.Enabled);
        EXPECT_EQ(label.effect().Texture.Enabled, which != SaverLabel::StartEnd);
        EXPECT_TRUE(label.transparent());
        // Each label is centred with integer division, so a label 701 px wide sits at (1920 − 701)
        // / 2 = 609.
        EXPECT_EQ(label.left(), (1920 - label.width()) / 2);
    }
    EXPECT_EQ(w.scene().label(SaverLabel::Title).top(), 162);
    EXPECT_EQ(w.scene().label(SaverLabel::N).top(), 432);
    EXPECT_EQ(w.scene().label(SaverLabel::StartEnd).top(), 734);
    EXPECT_EQ(w.scene().label(SaverLabel::ltw).top(), 864);
    const ScrollLayout& layout = w.scene().scrollMotion().layout();
    EXPECT_EQ(layout.TitleHomeTop, 162);
    // Each offset is that label's top minus the title's home top, for example 162 − 432 = −270, so
    // the block can be moved by moving the title alone.
    EXPECT_EQ(layout.NOffset, 162 - 432);
    EXPECT_EQ(layout.StartEndOffset, 162 - 734);
    EXPECT_EQ(layout.LtwOffset, 162 - 864);
    // With no setting the block moves one pixel per scroll tick.
    EXPECT_EQ(layout.ScrollStep, 1);

    // No picture folder: colour mode with the default sky blue, and the mouse closes the saver.
    EXPECT_EQ(w.scene().mode(), 1);
    EXPECT_FALSE(w.scene().hasWaterImage());
    EXPECT_EQ(w.scene().backgroundColour(), kSkyBlue);
    EXPECT_TRUE(w.scene().closeOnMouse());
    // The random-colour timer is not running by default, yet it already carries its 10 s interval.
    EXPECT_FALSE(w.scene().timer(SaverTimer::Tmr_random).isActive());
    EXPECT_EQ(w.scene().timer(SaverTimer::Tmr_random).interval(), 10000);

    // Scrolling on, 60 ms a step, 5 s pauses; the calendar line as the next second begins.
    EXPECT_EQ(w.scene().scrollMotion().phase(), ScrollPhase::Moving);
    EXPECT_TRUE(w.scene().timer(SaverTimer::Timer_scroll).isActive());
    EXPECT_EQ(w.scene().timer(SaverTimer::Timer_scroll).interval(), 60);
    EXPECT_FALSE(w.scene().timer(SaverTimer::Timer_delay).isActive());
    EXPECT_EQ(w.scene().timer(SaverTimer::Timer_delay).interval(), 5000);
    EXPECT_TRUE(w.scene().timer(SaverTimer::tmr_ltw).isActive());
    // 1005 ms is also the upper bound that ClockShowsEverySecond allows for this timer.
    EXPECT_EQ(w.scene().timer(SaverTimer::tmr_ltw).interval(), 1005);

    // No logo, yet its bounds are set; the cursor is hidden and its place noted.
    EXPECT_FALSE(w.scene().logo().hasPicture());
    // The default logo bounds are set even with no logo file;
    // PicturesThatCannotBeDecodedAreSkippedAndNamed expects the same rectangle.
    EXPECT_EQ(w.scene().logo().bounds(), QRect(30, 30, 30, 30));
    EXPECT_EQ(w.cursor().shape(), Qt::BlankCursor);
    // The noted mouse start is the window centre here: 1920 / 2 and 1080 / 2.
    EXPECT_EQ(w.mouseStart(), QPoint(960, 540));
    // No file was read, so no decode failure was reported.
    EXPECT_TRUE(reports.empty());
}

TEST_F(SaverWindowTest, PictureModeTakesAPictureAndReadsTheMouseSetting)
{
    // A single picture in the folder is enough for the default mode to be picture mode (0).
    addPicture("only.png", Qt::red);
    setBool(Setting::OnMouseClose, false);
    const auto window = create();
    EXPECT_EQ(window->scene().mode(), 0);
    ASSERT_TRUE(window->scene().hasWaterImage());
    EXPECT_TRUE(window->scene().waterImage()->hasPicture());
    // With a picture shown, the stored OnMouseClose value is honoured; the next test sets the same
    // value with no picture and still expects the mouse to close.
    EXPECT_FALSE(window->scene().closeOnMouse());
    // The picture folder is the "pic" entry under the settings directory.
    EXPECT_EQ(window->scene().waterDirectory(), settingsDirectory() + "pic");
    EXPECT_FALSE(window->scene().pictureRotation().PictureRotation);
    EXPECT_TRUE(window->scene().timer(SaverTimer::Frame).isActive());
    // The picture is stretched over the whole window.
    const QImage shot = window->grab().toImage();
    // Opposite corners both red show that the picture is stretched, not centred.
    EXPECT_EQ(QColor(shot.pixel(5, 1075)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(1915, 5)), QColor(Qt::red));

    // Whatever size the window system gives the shown window, the picture fills all of it.
    window->show();
    // The water image follows the shown window's geometry, checked at a size larger than the
    // default.
    window->resize(2000, 1200);
    EXPECT_EQ(window->scene().waterImage()->geometry(), QRect(0, 0, 2000, 1200));
    const QImage resized = window->grab().toImage();
    EXPECT_EQ(QColor(resized.pixel(1995, 1195)), QColor(Qt::red));
    window->close();
}

TEST_F(SaverWindowTest, OtherBackgroundsKeepTheMouseClosingTheSaver)
{
    // One row per background setup: the mode stored, whether the pic folder and a picture exist,
    // and the mode, water image and corner colour expected.
    struct Case {
        const char* name;
        int mode;
        bool folder;
        bool picture;
        int expectedMode;
        bool waterImage;
        QColor colour;
    };
    const Case cases[] = {
        {"empty picture folder", 0, true, false, 0, true, kSilver},
        {"colour mode ignores the folder", 1, true, true, 1, false, kSkyBlue},
        {"mode 2 shows silver", 2, true, true, 2, true, kSilver},
        {"mode -1 shows silver", -1, false, false, -1, true, kSilver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The directory is emptied between rows so that folders or pictures from an earlier row do
        // not carry over.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        if (c.folder)
            std::filesystem::create_directories(dir.file("pic"));
        if (c.picture)
            addPicture("a.png", Qt::red);
        setInteger(Setting::Mode, c.mode);
        // Every row asks for no mouse closing and for random colours; neither takes effect unless
        // the row's mode allows it.
        setBool(Setting::OnMouseClose, false);
        setBool(Setting::RandomBk, true);
        const auto window = create();
        EXPECT_EQ(window->scene().mode(), c.expectedMode);
        EXPECT_EQ(window->scene().hasWaterImage(), c.waterImage);
        EXPECT_EQ(window->scene().backgroundColour(), c.colour);
        EXPECT_TRUE(window->scene().closeOnMouse());
        // The random-colour timer runs only in colour mode (1), even though RandomBk is on in
        // every row.
        EXPECT_EQ(window->scene().timer(SaverTimer::Tmr_random).isActive(), c.expectedMode == 1);
        // Where a water image exists in these rows it never holds a picture, which is why the
        // mouse keeps closing the saver.
        if (window->scene().hasWaterImage()) {
            EXPECT_FALSE(window->scene().waterImage()->hasPicture());
        }
        const QImage shot = window->grab().toImage();
        // The bottom-right corner lies away from the labels, so it shows the plain background.
        EXPECT_EQ(QColor(shot.pixel(1900, 1070)), c.colour);
    }
}

// Stored tops are used unchanged; only the width of the screen bounds a label (see the snapshot
// tests for the calendar line).
TEST_F(SaverWindowTest, StoredLayoutIsUsedUnchanged)
{
    setInteger(Setting::TitleTop, -50);
    setInteger(Setting::NTop, 5000);
    setInteger(Setting::StartEndTop, 300);
    setInteger(Setting::LtwTop, 200);
    setString(Setting::Title, std::string(80, 'W'));  // wider than a 640-pixel screen
    setInteger(Setting::LogoLeft, 7);
    setInteger(Setting::LogoTop, 9);
    setInteger(Setting::LogoWidth, 11);
    setInteger(Setting::LogoHeight, 13);
    // A small 640x480 screen makes the 80-character title too wide at the default size.
    const auto window = create(QSize(640, 480));
    // The title is drawn at the largest size at which it fits between the margins, and centred.
    const StyledLabel& title = window->scene().label(SaverLabel::Title);
    // The margins are 20 px on each side, leaving 640 − 40 = 600 px for the title.
    EXPECT_LE(title.width(), 640 - 2 * 20);
    // A copy one point larger must overflow the 600 px; this proves the chosen size is the largest
    // that fits. The copy leaves the window's own title untouched.
    StyledLabel larger = title;
    LabelFont font = title.font();
    ++font.Size;
    larger.setFont(font);
    EXPECT_GT(larger.width(), 640 - 2 * 20);
    EXPECT_EQ(title.left(), (640 - title.width()) / 2);
    EXPECT_EQ(title.top(), -50);
    EXPECT_EQ(window->scene().label(SaverLabel::N).top(), 5000);
    EXPECT_EQ(window->scene().label(SaverLabel::StartEnd).top(), 300);
    EXPECT_EQ(window->scene().label(SaverLabel::ltw).top(), 200);
    // The offset is taken from the stored tops as they are: −50 − 5000 = −5050.
    EXPECT_EQ(window->scene().scrollMotion().layout().NOffset, -5050);
    // Stored logo bounds replace the 30,30,30,30 default.
    EXPECT_EQ(window->scene().logo().bounds(), QRect(7, 9, 11, 13));
}

TEST_F(SaverWindowTest, PicturesThatCannotBeDecodedAreSkippedAndNamed)
{
    std::filesystem::create_directories(dir.file("pic"));
    WriteFileBytes(dir.file("pic/broken.jpg"), "not a jpeg at all");
    // A truncated logo and a title texture that is not a picture fail to decode in the same way as
    // the background.
    WriteFileBytes(dir.file("logo.png"), "\x89PNG\r\n\x1a\n truncated");
    WriteFileBytes(dir.file("Title.jpg"), "no jpeg either");
    setBool(Setting::OnMouseClose, false);
    const auto window = create();

    // One line for each file (the background picture's once it has been decoded).
    ASSERT_EQ(reports.size(), 3u);
    for (const char* file : {"Title.jpg", "pic/broken.jpg", "logo.png"}) {
        EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                                [&](const std::string& line) {
                                    // Reports are matched by the file's full path, and each of the
                                    // three paths must appear in exactly one line.
                                    return line.find(dir.file(file)) != std::string::npos;
                                }),
                  1)
            << file;
    }
    // Creation went on to its end: no picture, so the mouse still closes; logo empty but placed;
    // cursor hidden.
    EXPECT_FALSE(window->scene().waterImage()->hasPicture());
    EXPECT_TRUE(window->scene().closeOnMouse());
    EXPECT_FALSE(window->scene().logo().hasPicture());
    // A logo that fails to decode leaves the default bounds in place.
    EXPECT_EQ(window->scene().logo().bounds(), QRect(30, 30, 30, 30));
    EXPECT_EQ(window->cursor().shape(), Qt::BlankCursor);
    // Title.jpg serves as the title's texture; because its decode failed, the texture picture
    // stays empty.
    EXPECT_TRUE(window->scene().label(SaverLabel::Title).effect().Texture.Picture.isEmpty());
}

TEST_F(SaverWindowTest, LogoIsStretchedToItsBounds)
{
    QImage logo(4, 4, QImage::Format_ARGB32);
    logo.fill(QColor(0, 128, 0));
    // A 4x4 green logo is written so the test can check that it is stretched to bounds of another
    // size.
    ASSERT_TRUE(logo.save(QString::fromStdString(dir.file("logo.png"))));
    setInteger(Setting::LogoLeft, 100);
    setInteger(Setting::LogoTop, 20);
    setInteger(Setting::LogoWidth, 50);
    setInteger(Setting::LogoHeight, 10);
    // Scrolling is turned off for this check.
    setBool(Setting::Scroll, false);
    const auto window = create();
    const QImage shot = window->grab().toImage();
    // The stretched logo covers 100..149 by 20..29: left plus width minus one, top plus height
    // minus one.
    EXPECT_EQ(QColor(shot.pixel(100, 20)), QColor(0, 128, 0));
    EXPECT_EQ(QColor(shot.pixel(149, 29)), QColor(0, 128, 0));
    // One pixel beyond the logo on either axis already shows the sky-blue background.
    EXPECT_EQ(QColor(shot.pixel(150, 29)), kSkyBlue);
    EXPECT_EQ(QColor(shot.pixel(149, 30)), kSkyBlue);
}

// The day counter, the date range and the whole calendar line follow the date: at the first tick
// of a new day, and when the clock is set back to an earlier one.
TEST_F(SaverWindowTest, CalendarLineAndCounterAcrossMidnightAndAClockSetBack)
{
    // A Chinese locale fixes the weekday and date texts that the test expects.
    locale = QLocale("zh_CN");
    // The counter is the date minus the start date: 2024-02-09 minus 2024-01-01 is 31 + 8 = 39
    // days.
    setDate(Setting::StartDate, EncodeDate(2024, 1, 1));
    clock->set(EncodeDateTime(2024, 2, 9, 23, 59, 59));
    const auto window = create();
    EXPECT_EQ(Text(SaverLabel::ltw, *window),
              QStringLiteral("癸卯(兔)年 十二月三十 除夕  23:59:59  星期五"));
    EXPECT_EQ(Text(SaverLabel::N, *window), QStringLiteral("第 39 天"));
    // The counter's left is noted so that later changes can be shown not to re-centre it.
    const int nLeft = window->scene().label(SaverLabel::N).left();

    clock->set(EncodeDateTime(2024, 2, 10, 0, 0, 0));
    // Calling the clock slot directly stands in for the timer firing at the first tick of the new
    // day.
    window->scene().tmr_ltwTimer();
    EXPECT_EQ(Text(SaverLabel::ltw, *window),
              QStringLiteral("甲辰(龙)年 正月初一 春节  00:00:00  星期六"));
    EXPECT_EQ(Text(SaverLabel::N, *window), QStringLiteral("第 40 天"));
    EXPECT_EQ(Text(SaverLabel::StartEnd, *window), QStringLiteral("2024年1月1日 至 2024年2月10日"));
    EXPECT_EQ(window->scene().label(SaverLabel::N).left(), nLeft);
    EXPECT_EQ(window->scene().counterDate(), EncodeDate(2024, 2, 10));

    // The clock set back to an earlier date counts as a change of date too.
    clock->set(EncodeDateTime(2024, 1, 5, 12, 0, 0));
    window->scene().tmr_ltwTimer();
    EXPECT_EQ(Text(SaverLabel::ltw, *window),
              QStringLiteral("癸卯(兔)年 十一月廿四  12:00:00  星期五"));
    EXPECT_EQ(Text(SaverLabel::N, *window), QStringLiteral("第 4 天"));
    EXPECT_EQ(Text(SaverLabel::StartEnd, *window), QStringLiteral("2024年1月1日 至 2024年1月5日"));
    EXPECT_EQ(window->scene().counterDate(), EncodeDate(2024, 1, 5));

    // The day counter grows to the right, never re-centred: a three-digit count keeps its left.
    clock->set(EncodeDateTime(2024, 6, 1, 12, 0, 0));
    // The width is measured before the tick so that the wider text can be compared against it.
    const int narrow = window->scene().label(SaverLabel::N).width();
    window->scene().tmr_ltwTimer();
    EXPECT_EQ(Text(SaverLabel::N, *window), QStringLiteral("第 152 天"));
    EXPECT_GT(window->scene().label(SaverLabel::N).width(), narrow);
    EXPECT_EQ(window->scene().label(SaverLabel::N).left(), nLeft);
}

// The clock timer is set for the start of each next second, so the calendar line shows every
// second, also when a tick comes a little late or early, and across midnight.
TEST_F(SaverWindowTest, ClockShowsEverySecond)
{
    locale = QLocale("zh_CN");
    // With lunar date and weekday off, the calendar line shows only the time, so each entry below
    // is a clock text.
    setBool(Setting::Lunar, false);
    setBool(Setting::Week, false);
    // Starting at 55.4 s, the first interval has to bring the clock to 56.000 s.
    clock->set(EncodeDateTime(2024, 1, 11, 23, 59, 55, 400));
    const auto window = create();
    const QTimer& timer = window->scene().timer(SaverTimer::tmr_ltw);
    // The timer is single-shot: each tick arms it again for the start of the next second.
    EXPECT_TRUE(timer.isSingleShot());
    QStringList shown{Text(SaverLabel::ltw, *window)};
    // How late (or, negative, how early) each tick comes after the interval it was set to.
    for (const int lateMs : {0, 40, -3, 0, 300, -9, 0, 0, 0}) {
        ASSERT_TRUE(timer.isActive());
        ASSERT_GT(timer.interval(), 0);
        ASSERT_LE(timer.interval(), 1005);
        // The clock moves by the armed interval plus the lateness, so the next interval has to
        // make up for it.
        clock->advanceSeconds((timer.interval() + lateMs) / 1000.0);
        window->scene().tmr_ltwTimer();
        // A tick that shows the same second again is not appended, so the joined list checks that
        // no second is skipped.
        if (Text(SaverLabel::ltw, *window) != shown.back())
            shown.append(Text(SaverLabel::ltw, *window));
    }
    EXPECT_EQ(shown.join(' '), QStringLiteral("23:59:55 23:59:56 23:59:57 23:59:58 23:59:59 "
                                              "00:00:00 00:00:01 00:00:02 00:00:03"));
}

TEST_F(SaverWindowTest, PictureReplacementFollowsTheInjectedClock)
{
    addPicture("a.png", Qt::red);
    addPicture("b.png", Qt::blue);
    setBool(Setting::RandomPic, true);
    setInteger(Setting::WaterRandomInterval, 10);
    // Draws: the first picture at creation, then the second.
    random = std::make_shared<ScriptedRandom>(std::vector<uint32_t>{0, 1});
    const auto window = create();
    // The clock is noted at creation because the rotation counts its interval from the first
    // picture.
    const DateTime start = clock->now();
    ASSERT_TRUE(window->scene().waterImage()->hasPicture());
    EXPECT_EQ(QColor(window->grab().toImage().pixel(10, 10)), QColor(Qt::red));
    EXPECT_TRUE(window->scene().pictureRotation().PictureRotation);
    EXPECT_EQ(window->scene().pictureRotation().PictureInterval, 10);
    EXPECT_EQ(window->scene().pictureRotation().LastPictureChange, start);

    // 9.9 s is short of the 10 s interval, so the tick keeps the picture.
    clock->advanceSeconds(9.9);
    window->scene().tmr_ltwTimer();
    EXPECT_EQ(window->scene().pictureRotation().LastPictureChange, start);
    EXPECT_EQ(QColor(window->grab().toImage().pixel(10, 10)), QColor(Qt::red));

    // The extra 0.1 s brings the total to exactly 10 s, which is enough for a replacement.
    clock->advanceSeconds(0.1);
    window->scene().tmr_ltwTimer();
    // The replacement is only seen after the loading has been finished.
    window->scene().finishPictureLoading();
    EXPECT_EQ(window->scene().pictureRotation().LastPictureChange, clock->now());
    EXPECT_TRUE(window->scene().pictureRotation().PictureRotation);
    EXPECT_EQ(QColor(window->grab().toImage().pixel(10, 10)), QColor(Qt::blue));

    // Pictures gone: the replacement keeps the current picture and starts a new interval.
    std::filesystem::remove(dir.file("pic/a.png"));
    std::filesystem::remove(dir.file("pic/b.png"));
    // 12 s is past the interval even though nothing is left to show.
    clock->advanceSeconds(12);
    window->scene().tmr_ltwTimer();
    EXPECT_EQ(window->scene().pictureRotation().LastPictureChange, clock->now());
    EXPECT_EQ(QColor(window->grab().toImage().pixel(10, 10)), QColor(Qt::blue));

    // The clock set back by more than the interval replaces at the next tick.
    addPicture("c.png", Qt::green);
    clock->advanceSeconds(-3600);
    window->scene().tmr_ltwTimer();
    window->scene().finishPictureLoading();
    EXPECT_EQ(QColor(window->grab().toImage().pixel(10, 10)), QColor(Qt::green));
}

TEST_F(SaverWindowTest, TenMinutesBetweenPicturesMayBeStoredEitherWay)
{
    // Earlier versions stored the list's "10min" as 1000 seconds.
    const std::pair<int, int> cases[] = {{600, 600}, {1000, 600}, {999, 999}, {1200, 1200}};
    addPicture("a.png", Qt::red);
    setBool(Setting::RandomPic, true);
    for (const auto& [stored, seconds] : cases) {
        setInteger(Setting::WaterRandomInterval, stored);
        // A fresh window is built for each stored value from the same picture folder.
        EXPECT_EQ(create()->scene().pictureRotation().PictureInterval, seconds) << stored;
    }
}

TEST_F(SaverWindowTest, RotationStartsFromSilverWhenTheFolderWasEmpty)
{
    std::filesystem::create_directories(dir.file("pic"));
    setBool(Setting::RandomPic, true);
    // An interval of 0 lets the first tick after a picture appears replace the empty background.
    setInteger(Setting::WaterRandomInterval, 0);
    const auto window = create();
    EXPECT_FALSE(window->scene().waterImage()->hasPicture());
    EXPECT_TRUE(window->scene().closeOnMouse());
    addPicture("late.png", Qt::yellow);
    clock->advanceSeconds(2);
    window->scene().tmr_ltwTimer();
    window->scene().finishPictureLoading();
    EXPECT_TRUE(window->scene().waterImage()->hasPicture());
    EXPECT_EQ(QColor(window->grab().toImage().pixel(10, 10)), QColor(Qt::yellow));
    // The mouse setting was settled at creation.
    EXPECT_TRUE(window->scene().closeOnMouse());
}

TEST_F(SaverWindowTest, RandomColourTimer)
{
    setInteger(Setting::Mode, 1);
    setBool(Setting::RandomBk, true);
    // A stored 3 is read as seconds, giving a 3000 ms timer.
    setInteger(Setting::PureRandomInterval, 3);
    const auto window = create();
    EXPECT_TRUE(window->scene().timer(SaverTimer::Tmr_random).isActive());
    EXPECT_EQ(window->scene().timer(SaverTimer::Tmr_random).interval(), 3000);
    EXPECT_EQ(window->scene().backgroundColour(), kSkyBlue);  // until the first tick
    window->scene().Tmr_randomTimer();
    // The first tick draws its colour from the fixture's random source, and the grabbed corner
    // shows that same colour.
    EXPECT_EQ(window->scene().backgroundColour(), QColor(134, 19, 19));
    EXPECT_EQ(QColor(window->grab().toImage().pixel(1900, 1070)), QColor(134, 19, 19));

    // An interval of 0 never fires (a zero timer would fire on every pass of the event loop).
    setInteger(Setting::PureRandomInterval, 0);
    EXPECT_FALSE(create()->scene().timer(SaverTimer::Tmr_random).isActive());
}

TEST_F(SaverWindowTest, ScrollTimersTakeTurns)
{
    setInteger(Setting::Mode, 1);
    // Step 2 px, a 3 s pause and a 25 ms scroll tick, checked against the intervals below.
    setInteger(Setting::Step, 2);
    setInteger(Setting::RepeatDelay, 3);
    setInteger(Setting::ScrollDelay, 25);
    const auto window = create();
    const QTimer& scroll = window->scene().timer(SaverTimer::Timer_scroll);
    const QTimer& delay = window->scene().timer(SaverTimer::Timer_delay);
    EXPECT_TRUE(scroll.isActive());
    EXPECT_EQ(scroll.interval(), 25);
    EXPECT_EQ(delay.interval(), 3000);

    // One scroll tick moves every label by the step (162 to 160, 864 to 862); after it the scroll
    // timer is stopped and the pause timer runs.
    window->scene().Timer_scrollTimer();
    EXPECT_FALSE(scroll.isActive());
    EXPECT_TRUE(delay.isActive());
    EXPECT_EQ(window->scene().label(SaverLabel::Title).top(), 160);
    EXPECT_EQ(window->scene().label(SaverLabel::ltw).top(), 862);
    // The pause timer's slot hands control back to the scroll timer, so the two never run
    // together.
    window->scene().Timer_delayTimer();
    EXPECT_TRUE(scroll.isActive());
    EXPECT_FALSE(delay.isActive());
    window->scene().Timer_scrollTimer();
    EXPECT_EQ(window->scene().label(SaverLabel::Title).top(), 158);
    // The second tick moves the block by another 2 px: N goes from 432 to 428 after two steps.
    EXPECT_EQ(window->scene().label(SaverLabel::N).top(), 428);
}

TEST_F(SaverWindowTest, SilentScrollTimers)
{
    setInteger(Setting::Mode, 1);
    setInteger(Setting::ScrollDelay, 0);
    // A scroll delay of 0 never starts the scroll timer.
    EXPECT_FALSE(create()->scene().timer(SaverTimer::Timer_scroll).isActive());

    // A pause of 0 never ends: the block moves once and stays.
    setInteger(Setting::ScrollDelay, 60);
    setInteger(Setting::RepeatDelay, 0);
    const auto window = create();
    // With the default one-pixel step, the single move brings the title from 162 to 161.
    window->scene().Timer_scrollTimer();
    EXPECT_FALSE(window->scene().timer(SaverTimer::Timer_scroll).isActive());
    EXPECT_FALSE(window->scene().timer(SaverTimer::Timer_delay).isActive());
    EXPECT_EQ(window->scene().label(SaverLabel::Title).top(), 161);

    setBool(Setting::Scroll, false);
    const auto still = create();
    // With scrolling off, the motion stays Still and no scroll timer runs.
    EXPECT_EQ(still->scene().scrollMotion().phase(), ScrollPhase::Still);
    EXPECT_FALSE(still->scene().timer(SaverTimer::Timer_scroll).isActive());
}

// The window shown offscreen with its hook installed; events go through the application as the
// real ones do.
TEST_F(SaverWindowTest, ShownWindowClosesOnTheRulesOfItsHook)
{
    // A picture is added so that the stored OnMouseClose value is honoured and picks the hook.
    addPicture("a.png", Qt::red);
    struct Case {
        const char* name;
        bool mouseCloses;
        QEvent::Type type;
        QPoint offset;
        Qt::MouseButton button;
        int key;
        bool closes;
    };
    // Under the input hook a key, a button press or a large enough move closes the saver; under
    // the key hook only a key does.
    const Case cases[] = {
        {"key, input hook", true, QEvent::KeyPress, {}, Qt::NoButton, Qt::Key_F10, true},
        {"key, key hook", false, QEvent::KeyPress, {}, Qt::NoButton, Qt::Key_Alt, true},
        {"10 px, input hook", true, QEvent::MouseMove, {10, -10}, Qt::NoButton, 0, false},
        {"11 px, input hook", true, QEvent::MouseMove, {0, 11}, Qt::NoButton, 0, true},
        {"11 px, key hook", false, QEvent::MouseMove, {300, 300}, Qt::NoButton, 0, false},
        {"press, input hook", true, QEvent::MouseButtonPress, {}, Qt::RightButton, 0, true},
        {"press, key hook", false, QEvent::MouseButtonPress, {}, Qt::LeftButton, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBool(Setting::OnMouseClose, c.mouseCloses);
        const auto window = create();
        window->show();
        ASSERT_NE(window->closeHook(), nullptr);
        EXPECT_EQ(window->closeHook()->hook(),
                  c.mouseCloses ? CloseHook::InputCloseHook : CloseHook::KeyCloseHook);
        if (c.type == QEvent::KeyPress) {
            QKeyEvent event(c.type, c.key, Qt::NoModifier);
            QApplication::sendEvent(window.get(), &event);
        } else {
            // The offset is taken from the fixture's cursor. A move of 10 px on each axis stays
            // open while 11 px on one axis closes, so the limit is per axis, not the straight-line
            // distance (√200 ≈ 14.1 px).
            const QPoint at = cursor + c.offset;
            QMouseEvent event(c.type, QPointF(at), QPointF(at), c.button, c.button, Qt::NoModifier);
            QApplication::sendEvent(window.get(), &event);
        }
        EXPECT_EQ(window->isVisible(), !c.closes);
        // Each window is closed before the next row builds a new one.
        window->close();
    }
}

}  // namespace
