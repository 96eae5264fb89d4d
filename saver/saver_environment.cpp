/*
 * Builds the saver's real surroundings from the system clock, randomness, settings folder, primary
 * screen and cursor, and reports skipped pictures on stderr.
 */
#include "saver/saver_environment.h"

#include "platform/app_directory.h"
#include "platform/clock.h"
#include "saver/random_source.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

SaverEnvironment SaverEnvironment::System()
{
    SaverEnvironment env;
    env.clock = std::make_shared<SystemClock>();
    env.random = std::make_shared<ClockSeededRandom>();
    env.settingsDirectory = SettingsDirectory();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, a fixed rectangle at the origin stands in for its geometry.
    env.screen = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    // Reads the cursor anew on every call.
    env.cursorPosition = [] { return QCursor::pos(); };
    env.report = ReportToStderr;
    env.decodePicture = PreparePicture;
    return env;
}

void ReportToStderr(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    // Flushed so each line shows at once.
    std::fflush(stderr);
}
