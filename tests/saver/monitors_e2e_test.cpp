// The real saver full screen on a screen of two monitors of different sizes (a wide Xvfb screen
// split by RandR, as xrandr --setmonitor does): both are covered, each laid out for itself, input
// on either ends it, and monitors may come and go while it runs.

#include "settings/setting_keys.h"
#include "settings/settings_file.h"
#include "support/pixel_counts.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/x11/private_x_server.h"
#include "support/x11/x11_probe.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// What lay on the screen before the saver: a colour the saver never uses.
constexpr unsigned long kUnderneath = 0xff00ff;
const QColor kUnderneathColour(0xff, 0x00, 0xff);
constexpr int kBackgroundBgr = 0x00804020;  // 0x00BBGGRR
const QColor kBackground(0x20, 0x40, 0x80);

const QRect kLeft(0, 0, 1920, 1080);
const QRect kRight(1920, 0, 1280, 720);
const QPoint kPointerStart(100, 100);

// Two monitors side by side on one 3200 × 1080 screen: the primary 1920 × 1080 on the left, a
// 1280 × 720 one on the right, and below that a strip that no monitor shows.
class TwoMonitors : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.ok());
        RunCommand("xrandr --setmonitor left 1920/508x1080/286+0+0 screen 2>&1");
        addRightMonitor();
        ASSERT_NE(RunCommand("xrandr --listmonitors").find("Monitors: 2"), std::string::npos);
        probe = std::make_unique<X11Probe>();
        ASSERT_TRUE(probe->ok());
        probe->paintRoot(kUnderneath);
        // The pointer rests near the primary's top-left corner when the saver starts (the server
        // moves it only once some window exists).
        const unsigned long any = probe->createWindow(QRect(0, 0, 10, 10), 0);
        probe->movePointer(kPointerStart);
        probe->destroyWindow(any);

        executable = CopySaverInto(dir.path());
        SettingsFile file(dir.file("ScreenSaver.ini"));
        WriteIntegerSetting(file, Setting::Mode, 1);
        WriteIntegerSetting(file, Setting::BKColor, kBackgroundBgr);
        WriteBoolSetting(file, Setting::Scroll, false);
    }

    static void addRightMonitor()
    {
        RunCommand("xrandr --setmonitor right 1280/339x720/190+1920+0 none 2>&1");
    }

    // Waits until no pixel of `area` shows what lay underneath.
    bool waitUntilCovered(const QRect& area, int timeoutMs = 15000)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            const QImage now = probe->grab(probe->root(), area);
            if (!now.isNull() && PixelsUnlike(now, kUnderneathColour) == now.width() * now.height())
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    PrivateXServer server{QSize(3200, 1080)};
    std::unique_ptr<X11Probe> probe;
    TempDir dir;
    std::string executable;
};

TEST_F(TwoMonitors, BothAreCoveredEachLaidOutForItselfAndInputOnEitherEndsTheSaver)
{
    ChildProcess saver(executable, {"/s"});
    ASSERT_TRUE(waitUntilCovered(kLeft)) << saver.standardError();
    ASSERT_TRUE(waitUntilCovered(kRight)) << saver.standardError();
    QThread::msleep(500);
    const QImage screen = probe->grab(probe->root());
    QRect text[2];
    for (int i = 0; i < 2; ++i) {
        const QRect monitor = i == 0 ? kLeft : kRight;
        SCOPED_TRACE("monitor at x " + std::to_string(monitor.x()));
        const QImage shown = screen.copy(monitor);
        EXPECT_EQ(PixelsUnlike(shown, kUnderneathColour), shown.width() * shown.height());
        // The saver's background, with its text block centred on this monitor.
        EXPECT_LT(PixelsUnlike(shown, kBackground), shown.width() * shown.height() / 3);
        text[i] = BoxOfPixelsUnlike(shown, kBackground, shown.rect());
        ASSERT_FALSE(text[i].isEmpty());
        EXPECT_NEAR(text[i].center().x(), monitor.width() / 2, 40);
    }
    // The title stands at 3/20 of each monitor's own height: 162 and 108.
    EXPECT_NEAR(text[0].top() - text[1].top(), 162 - 108, 3);

    // The pointer's start holds across monitors: moves of up to 10 pixels keep the saver, and a
    // move onto the right monitor ends it, although the pointer's place in that monitor's window
    // is close to where it started on the left one.
    ASSERT_EQ(probe->pointer(), kPointerStart);
    probe->movePointer(kPointerStart + QPoint(10, 10));
    probe->movePointer(kPointerStart + QPoint(-10, 10));
    EXPECT_FALSE(saver.waitForExit(1500));
    probe->movePointer(kRight.topLeft() + kPointerStart + QPoint(5, 5));
    ASSERT_TRUE(saver.waitForExit(5000));
    EXPECT_EQ(saver.exitCode(), 0) << saver.standardError();
}

TEST_F(TwoMonitors, AMonitorThatGoesAndComesBackIsCoveredAgain)
{
    ChildProcess saver(executable, {"/s"});
    ASSERT_TRUE(waitUntilCovered(kLeft)) << saver.standardError();
    ASSERT_TRUE(waitUntilCovered(kRight)) << saver.standardError();
    RunCommand("xrandr --delmonitor right 2>&1");
    QThread::msleep(1000);
    EXPECT_TRUE(saver.running());
    addRightMonitor();
    EXPECT_TRUE(waitUntilCovered(kRight, 5000));
    EXPECT_TRUE(saver.running());
    RunCommand("xdotool key Escape");
    ASSERT_TRUE(saver.waitForExit(5000));
    EXPECT_EQ(saver.exitCode(), 0) << saver.standardError();
}

}  // namespace
