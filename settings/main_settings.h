#pragma once
// Every key of the sections System, Water, Pure, Scroll and LOGO as one plain value: what the saver
// starts from, and what the settings dialog shows and saves. The key table (setting_keys.h) names
// the field each key is read into and written from, so a new key is a row there and a field here.

#include "calendar/date_time.h"

#include <string>

struct MainSettings {
    // System
    std::string title;
    std::string dayPrefix;
    DateTime startDate = 0;
    bool addOne = false;  // the start date counts as the first day
    // What the calendar line shows.
    bool lunar = false;
    bool time = false;
    bool week = false;
    // Top edges of the four text lines, in pixels.
    int titleTop = 0;
    int nTop = 0;
    int startEndTop = 0;
    int ltwTop = 0;
    int mode = 0;  // 0 pictures with ripples, 1 solid colour; anything else neither

    // Water
    std::string waterDirectory;
    bool onMouseClose = false;
    bool randomPicture = false;
    int pictureInterval = 0;  // seconds between pictures, as stored (PictureIntervalSeconds)

    // Pure
    int bkColor = 0;  // 0x00BBGGRR
    bool randomColour = false;
    int colourInterval = 0;  // seconds

    // Scroll
    bool scroll = false;
    int repeatDelay = 0;  // seconds between passes
    int scrollDelay = 0;  // milliseconds between steps
    int step = 0;         // pixels per step

    // LOGO: the logo picture's place and size, in pixels.
    int logoLeft = 0;
    int logoTop = 0;
    int logoWidth = 0;
    int logoHeight = 0;
};
