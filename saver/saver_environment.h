#pragma once
// What the saver takes from the world around it: the clock, chance, its folder, the screen, the
// cursor and where to report a picture it had to skip. Tests hand in their own.

#include "saver/picture_worker.h"

#include <QLocale>
#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>
#include <string>

class RandomSource;
class Clock;

// The saver's surroundings: the scene takes all but the cursor and mainWindow, which are the
// full-screen window's.
struct SaverEnvironment {
    std::shared_ptr<const Clock> clock;
    std::shared_ptr<RandomSource> random;
    std::string settingsDirectory;                   // the settings folder, with its trailing '/'
    QRect screen;                                    // the primary screen's geometry
    std::function<QPoint()> cursorPosition;          // in screen coordinates
    std::function<void(const std::string&)> report;  // one line about a skipped picture
    // False for the windows on further monitors: the main window's close hook (which sees the
    // input of every window) and its keyboard grab serve them too.
    bool mainWindow = true;
    PictureDecoder decodePicture;        // runs on a worker thread; PreparePicture when empty
    QLocale locale = QLocale::system();  // the clock's format and the weekday's name

    // The real clock, a clock-seeded random source, the settings folder, the primary screen,
    // the real cursor, stderr, the program's picture decoder and the user's locale.
    static SaverEnvironment System();
};

// Writes one line on stderr.
void ReportToStderr(const std::string& line);
