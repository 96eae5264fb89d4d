// The real saver started as xscreensaver and the hosts that follow its convention start it: it
// draws into the window it is given, opens none of its own, and ends when told to or when the
// window goes away.

#include "settings/setting_keys.h"
#include "settings/settings_file.h"
#include "support/pixel_counts.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/x11/x11_probe.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr unsigned long kHostGrey = 0x505050;
// Colour mode on a plain colour (0x00BBGGRR in the file): every pixel the saver does not cover
// with text is this.
constexpr int kBackgroundBgr = 0x00804020;
const QColor kBackground(0x20, 0x40, 0x80);

// The saver copied into a folder of its own, in colour mode on kBackground.
class HostedInstall {
public:
    HostedInstall() : executable_(CopySaverInto(dir_.path()))
    {
        SettingsFile file = settings();
        WriteIntegerSetting(file, Setting::Mode, 1);
        WriteIntegerSetting(file, Setting::BKColor, kBackgroundBgr);
    }
    SettingsFile settings() const { return SettingsFile(dir_.file("ScreenSaver.ini")); }
    const std::string& executable() const { return executable_; }
    std::string file(const std::string& name) const { return dir_.file(name); }

    // Starts the saver with the arguments, and XSCREENSAVER_WINDOW when given.
    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments,
                                        const std::optional<std::string>& hostWindow = {}) const
    {
        if (hostWindow)
            setenv("XSCREENSAVER_WINDOW", hostWindow->c_str(), 1);
        auto process = std::make_unique<ChildProcess>(executable_, arguments);
        unsetenv("XSCREENSAVER_WINDOW");
        return process;
    }

private:
    TempDir dir_;
    std::string executable_;
};

std::string Hex(unsigned long id)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

// Waits until most of the window shows the saver's background.
bool WaitForSaverIn(X11Probe& probe, unsigned long window, const QRect& part, int timeoutMs = 15000)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        const QImage now = probe.grab(window, part);
        if (!now.isNull() && PixelsUnlike(now, kBackground) < now.width() * now.height() / 2)
            return true;
        QThread::msleep(100);
    }
    return false;
}

enum class Target { HostWindow, Root };

struct HostCase {
    const char* name;
    Target target;
    // The command line with {id} standing for the window id, and XSCREENSAVER_WINDOW.
    std::vector<std::string> arguments;
    const char* environment;
    bool decimal;
    int signal;
};

std::string WithId(const std::string& text, unsigned long id, bool decimal)
{
    const std::string value = decimal ? std::to_string(id) : Hex(id);
    const size_t at = text.find("{id}");
    return at == std::string::npos ? text : text.substr(0, at) + value + text.substr(at + 4);
}

TEST(HostedSaver, DrawsIntoTheGivenWindowOpensNoneAndEndsOnASignal)
{
    const HostCase cases[] = {
        {"XSCREENSAVER_WINDOW in hex", Target::HostWindow, {"--root"}, "{id}", false, SIGTERM},
        {"--window-id in decimal",
         Target::HostWindow,
         {"--window-id", "{id}"},
         nullptr,
         true,
         SIGINT},
        {"-window-id in hex",
         Target::HostWindow,
         {"-root", "-window-id", "{id}"},
         nullptr,
         false,
         SIGTERM},
        {"--root alone", Target::Root, {"--root"}, nullptr, false, SIGTERM},
    };
    X11Probe probe;
    ASSERT_TRUE(probe.ok());
    const HostedInstall install;
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.name);
        probe.paintRoot(0x00ff00);
        unsigned long window = probe.root();
        QRect part(0, 0, 640, 400);
        if (c.target == Target::HostWindow)
            window = probe.createWindow(QRect(200, 150, 640, 400), kHostGrey);
        else
            part = probe.screen();
        const std::set<unsigned long> before = probe.mappedTopLevels();

        std::vector<std::string> arguments;
        for (const std::string& argument : c.arguments)
            arguments.push_back(WithId(argument, window, c.decimal));
        const auto saver = install.start(
            arguments, c.environment
                           ? std::optional<std::string>(WithId(c.environment, window, c.decimal))
                           : std::nullopt);
        ASSERT_TRUE(WaitForSaverIn(probe, window, part)) << saver->standardError();

        // The whole window is the saver's, at the window's size: no grey (or green) left.
        const QImage first = probe.grab(window, part);
        EXPECT_EQ(PixelsUnlike(first, QColor(0x50, 0x50, 0x50)), first.width() * first.height());
        EXPECT_EQ(PixelsUnlike(first, QColor(0, 0xff, 0)), first.width() * first.height());
        // The clock in the calendar line runs (and the text scrolls): the pixels change.
        QThread::msleep(2500);
        EXPECT_NE(probe.grab(window, part), first);
        EXPECT_EQ(probe.mappedTopLevels(), before);
        EXPECT_TRUE(saver->running());

        kill(saver->pid(), c.signal);
        ASSERT_TRUE(saver->waitForExit(1000));
        EXPECT_EQ(saver->exitCode(), 0) << saver->standardError();
        if (c.target == Target::HostWindow)
            probe.destroyWindow(window);
    }
}

TEST(HostedSaver, OneSaverPerMonitorAndEachEndsWhenItsWindowGoes)
{
    // xscreensaver starts one saver per monitor; none of them may take the others for a rival.
    X11Probe probe;
    ASSERT_TRUE(probe.ok());
    const HostedInstall install;
    const unsigned long left = probe.createWindow(QRect(0, 0, 960, 1080), kHostGrey);
    const unsigned long right = probe.createWindow(QRect(960, 0, 960, 1080), kHostGrey);
    const auto first = install.start({"--root"}, Hex(left));
    const auto second = install.start({"--root"}, Hex(right));
    ASSERT_TRUE(WaitForSaverIn(probe, left, QRect(0, 0, 960, 1080))) << first->standardError();
    ASSERT_TRUE(WaitForSaverIn(probe, right, QRect(0, 0, 960, 1080))) << second->standardError();
    EXPECT_TRUE(first->running());
    EXPECT_TRUE(second->running());

    probe.destroyWindow(left);
    ASSERT_TRUE(first->waitForExit(2000));
    EXPECT_EQ(first->exitCode(), 0) << first->standardError();
    EXPECT_TRUE(second->running());
    kill(second->pid(), SIGTERM);
    ASSERT_TRUE(second->waitForExit(1000));
    EXPECT_EQ(second->exitCode(), 0);
}

TEST(HostedSaver, KeepsTheWholeWindowDrawnWhenUncoveredOrResized)
{
    const HostedInstall install;
    {
        // Nothing moves by itself, so only the saver's answer to the server can repaint.
        SettingsFile file = install.settings();
        WriteBoolSetting(file, Setting::Scroll, false);
    }
    X11Probe probe;
    ASSERT_TRUE(probe.ok());
    const unsigned long window = probe.createWindow(QRect(100, 100, 400, 300), kHostGrey);
    const auto saver = install.start({"--root"}, Hex(window));
    ASSERT_TRUE(WaitForSaverIn(probe, window, QRect(0, 0, 400, 300))) << saver->standardError();

    // A dialog laid over the saver and taken away again (as a locker's password prompt is).
    const unsigned long dialog = probe.createWindow(QRect(150, 150, 200, 150), 0xff0000);
    probe.destroyWindow(dialog);
    QThread::msleep(300);
    QImage now = probe.grab(window);
    EXPECT_EQ(PixelsUnlike(now, QColor(0x50, 0x50, 0x50)), now.width() * now.height());

    // The host makes its window larger: the saver is laid out again for the new size.
    probe.resizeWindow(window, QSize(800, 600));
    QThread::msleep(1500);
    now = probe.grab(window);
    ASSERT_EQ(now.size(), QSize(800, 600));
    EXPECT_EQ(PixelsUnlike(now, QColor(0x50, 0x50, 0x50)), now.width() * now.height());
    EXPECT_GT(PixelsUnlike(now.copy(0, 300, 800, 300), kBackground), 100)
        << "the calendar line belongs in the lower half of the larger window";
    EXPECT_TRUE(saver->running());
    kill(saver->pid(), SIGTERM);
    ASSERT_TRUE(saver->waitForExit(1000));
    EXPECT_EQ(saver->exitCode(), 0);
}

// Whether SIGTERM no longer takes the process down outright: from the start of its hosted run it
// holds the signal back, then catches it once it listens (read from /proc). Asking for either
// keeps the test from depending on catching the short moment between the two.
bool AnswersSigterm(pid_t pid)
{
    const std::string status = ReadFileBytes("/proc/" + std::to_string(pid) + "/status");
    for (const char* field : {"SigBlk:", "SigCgt:"}) {
        const size_t at = status.find(field);
        if (at != std::string::npos &&
            ((std::strtoull(status.c_str() + at + 7, nullptr, 16) >> (SIGTERM - 1)) & 1))
            return true;
    }
    return false;
}

TEST(HostedSaver, AStopDuringStartUpEndsItCleanly)
{
    const HostedInstall install;
    X11Probe probe;
    ASSERT_TRUE(probe.ok());
    const unsigned long window = probe.createWindow(QRect(0, 0, 400, 300), kHostGrey);
    const auto saver = install.start({"--root"}, Hex(window));
    QElapsedTimer waited;
    waited.start();
    while (!AnswersSigterm(saver->pid()) && waited.elapsed() < 5000 && saver->running())
        QThread::msleep(1);
    ASSERT_TRUE(saver->running());
    ASSERT_TRUE(AnswersSigterm(saver->pid())) << "a stop now would kill the saver outright";
    kill(saver->pid(), SIGTERM);
    ASSERT_TRUE(saver->waitForExit(1000));
    EXPECT_EQ(saver->exitCode(), 0) << saver->standardError();
}

TEST(HostedSaver, AWindowThatDoesNotExistIsNamed)
{
    const HostedInstall install;
    const auto saver = install.start({"--window-id", "0x1abcdef"});
    ASSERT_TRUE(saver->waitForExit(5000));
    EXPECT_EQ(saver->exitCode(), 1);
    EXPECT_NE(saver->standardError().find("window 0x1abcdef"), std::string::npos)
        << saver->standardError();
}

TEST(HostedSaver, ASmallWindowShowsTheWholeScreenInMiniature)
{
    // The title is wider than a 320-pixel screen would hold, and placed in screen pixels.
    const HostedInstall install;
    {
        SettingsFile file = install.settings();
        WriteStringSetting(file, Setting::Title, "Tarnik计时器屏保 在预览窗格里也完整可读");
        WriteBoolSetting(file, Setting::Scroll, false);
        WriteIntegerSetting(file, Setting::TitleTop, 300);
        WriteIntegerSetting(file, Setting::NTop, 700);
        WriteIntegerSetting(file, Setting::StartEndTop, 900);
        WriteIntegerSetting(file, Setting::LtwTop, 1100);
    }
    X11Probe probe;
    ASSERT_TRUE(probe.ok());
    ASSERT_EQ(probe.screen().size(), QSize(1920, 1080));
    const unsigned long pane = probe.createWindow(QRect(100, 100, 320, 240), kHostGrey);
    const auto saver = install.start({"--root", "--window-id", Hex(pane)});
    ASSERT_TRUE(WaitForSaverIn(probe, pane, QRect(0, 0, 320, 240))) << saver->standardError();
    QThread::msleep(500);
    const QImage miniature = probe.grab(pane);

    // The same saver laid out for the virtual screen the pane stands for: the 1920 × 1080 screen
    // grown to the pane's shape, six pane pixels a side to each screen pixel.
    ChildProcess snapshot(install.executable(),
                          {"--snapshot", install.file("screen.png"), "--size", "1920x1440"});
    ASSERT_TRUE(snapshot.waitForExit(20000));
    ASSERT_EQ(snapshot.exitCode(), 0) << snapshot.standardError();
    const QImage screen(QString::fromStdString(install.file("screen.png")));
    ASSERT_EQ(screen.size(), QSize(1920, 1440));

    const QRect onScreen = BoxOfPixelsUnlike(screen, kBackground, QRect(0, 0, 1920, 650));
    const QRect inPane = BoxOfPixelsUnlike(miniature, kBackground, QRect(0, 0, 320, 650 / 6));
    ASSERT_FALSE(onScreen.isEmpty());
    ASSERT_GT(onScreen.width(), 640) << "the title should be wider than a pane-sized screen";
    SCOPED_TRACE("title on the screen at " + std::to_string(onScreen.left()) + "," +
                 std::to_string(onScreen.top()) + " " + std::to_string(onScreen.width()) + "x" +
                 std::to_string(onScreen.height()));
    EXPECT_NEAR(inPane.left(), onScreen.left() / 6, 1);
    EXPECT_NEAR(inPane.right(), onScreen.right() / 6, 1);
    EXPECT_NEAR(inPane.top(), onScreen.top() / 6, 1);
    EXPECT_NEAR(inPane.bottom(), onScreen.bottom() / 6, 1);
    // Nothing cut off: every label lies inside the pane with background around it.
    const QRect everything = BoxOfPixelsUnlike(miniature, kBackground, miniature.rect());
    EXPECT_TRUE(miniature.rect().adjusted(1, 1, -1, -1).contains(everything));

    kill(saver->pid(), SIGTERM);
    ASSERT_TRUE(saver->waitForExit(1000));
    EXPECT_EQ(saver->exitCode(), 0);
}

}  // namespace
