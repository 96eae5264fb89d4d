// The real executable started without arguments on a real X server: it shows the settings
// dialog with the keyboard in its title field, Enter saves and ends it, Esc ends it without
// writing, and an OK without changes leaves the saver looking as it did.

#include "support/image_bytes.h"
#include "support/process.h"
#include "support/temp_dir.h"

#include <QImage>
#include <QPoint>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kDialogTitle = "Tarnik计时器屏保_设置";

// The X window id of the dialog once it is mapped, or empty after `milliseconds`.
std::string WaitForDialog(int milliseconds)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string id = RunCommand(std::string("xdotool search --onlyvisible --name '^") +
                                    kDialogTitle + "$' 2>/dev/null");
        if (const auto end = id.find('\n'); end != std::string::npos)
            id.resize(end);
        if (!id.empty())
            return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

void PressKey(const std::string& window, const char* key)
{
    RunCommand("xdotool windowfocus --sync " + window + " key " + key + " 2>/dev/null");
}

}  // namespace

TEST(SettingsDialogProgram, ShowsTheDialogAndEnterSavesAndEndsIt)
{
    TempDir dir;
    const std::string program = CopySaverInto(dir.path());
    const auto started = std::chrono::steady_clock::now();
    const auto saver = std::make_unique<ChildProcess>(program, std::vector<std::string>{});
    const std::string window = WaitForDialog(20000);
    ASSERT_FALSE(window.empty()) << saver->standardError();
    const auto shown = std::chrono::steady_clock::now();
    std::cout << "[ measured ] start to dialog shown: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(shown - started).count()
              << " ms\n";
    EXPECT_FALSE(std::filesystem::exists(dir.file("ScreenSaver.ini")));

    // The keyboard starts in the title field: typed letters replace the title.
    PressKey(window, "x y z Return");
    ASSERT_TRUE(saver->waitForExit(20000)) << "the dialog did not end on Enter";
    EXPECT_EQ(saver->exitCode(), 0) << saver->standardError();

    const std::string text = ReadFileBytes(dir.file("ScreenSaver.ini"));
    EXPECT_EQ(text.rfind("[System]\r\nTitle=xyz\r\n", 0), 0u) << text;
    // The positions come from the 1080-pixel screen of the X server the dialog ran on.
    EXPECT_NE(text.find("Title_top=162"), std::string::npos) << text;
    EXPECT_NE(text.find("LTW=864"), std::string::npos) << text;
    EXPECT_NE(text.find("WaterDirectory=" + dir.path() + "/pic"), std::string::npos) << text;
    EXPECT_NE(text.find("[LOGO]"), std::string::npos) << text;
}

TEST(SettingsDialogProgram, EscEndsItWithoutWriting)
{
    TempDir dir;
    const std::string program = CopySaverInto(dir.path());
    // A parent window handle given with the configuration switch is not used.
    const auto saver = std::make_unique<ChildProcess>(program, std::vector<std::string>{"/c:1234"});
    const std::string window = WaitForDialog(20000);
    ASSERT_FALSE(window.empty()) << saver->standardError();
    PressKey(window, "Escape");
    ASSERT_TRUE(saver->waitForExit(20000)) << "the dialog did not end on Esc";
    EXPECT_EQ(saver->exitCode(), 0) << saver->standardError();
    EXPECT_FALSE(std::filesystem::exists(dir.file("ScreenSaver.ini")));
}

TEST(SettingsDialogProgram, AFirstRunLooksTheSameAfterAnOkThatChangedNothing)
{
    TempDir dir;
    const std::string program = CopySaverInto(dir.path());
    // Beside the program a logo and a texture picture, which a first run shows.
    QImage logo(64, 64, QImage::Format_RGB32);
    logo.fill(QColor(200, 30, 30));
    WriteFileBytes(dir.file("logo.png"), EncodedImage(logo, "PNG"));
    QImage texture(32, 32, QImage::Format_RGB32);
    texture.fill(QColor(20, 160, 40));
    WriteFileBytes(dir.file("N.jpg"), EncodedImage(texture, "JPG"));

    // The saver's snapshot on a screen of the X server's size, at a moment with a lunar date.
    const auto snapshot = [&](const std::string& name) {
        ChildProcess shot(program, {"--snapshot", dir.file(name), "--size", "1920x1080", "--now",
                                    "2024-02-10T09:30:00"});
        EXPECT_TRUE(shot.waitForExit(30000));
        EXPECT_EQ(shot.exitCode(), 0) << shot.standardError();
        return QImage(QString::fromStdString(dir.file(name)));
    };
    const QImage first = snapshot("first.png");
    ASSERT_EQ(first.size(), QSize(1920, 1080));
    ASSERT_FALSE(std::filesystem::exists(dir.file("ScreenSaver.ini")));

    const auto dialog = std::make_unique<ChildProcess>(program, std::vector<std::string>{});
    const std::string window = WaitForDialog(20000);
    ASSERT_FALSE(window.empty()) << dialog->standardError();
    // 确定 (at 76, 221, 70 × 24 in the dialog) clicked with the mouse.
    RunCommand("xdotool mousemove --sync --window " + window + " 111 233 click 1 2>/dev/null");
    ASSERT_TRUE(dialog->waitForExit(20000)) << "the dialog did not end on 确定";
    EXPECT_EQ(dialog->exitCode(), 0) << dialog->standardError();
    ASSERT_TRUE(std::filesystem::exists(dir.file("ScreenSaver.ini")));

    const QImage after = snapshot("after.png");
    ASSERT_EQ(after.size(), first.size());
    int differing = 0;
    QPoint firstDifference(-1, -1);
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != first.pixel(x, y) && differing++ == 0)
                firstDifference = QPoint(x, y);
    EXPECT_EQ(differing, 0) << "the saver looks different after an unchanged OK, first at ("
                            << firstDifference.x() << ", " << firstDifference.y() << ")";
}
