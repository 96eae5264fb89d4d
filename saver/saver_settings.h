#pragma once
// Everything the saver takes from the settings file, read once at its start with the saver's own
// defaults: the texts, the date, the calendar line's parts, the label styles and tops, the
// background, the scrolling and the logo.

#include "calendar/date_time.h"
#include "label_style/label_style.h"
#include "saver/calendar_line.h"
#include "saver/scroll_motion.h"

#include <QRect>
#include <QSize>

#include <string>
#include <vector>

class SettingsReader;

// The saver's settings as one value; ReadSaverSettings fills every field, the defaults of missing
// keys are the key table's.
struct SaverSettings {
    std::string title;
    std::string dayPrefix;
    DateTime startDate = 0;  // midnight of the stored date
    bool addOne = false;
    CalendarLineParts parts;

    // The styles of Title, N, StartEnd and ltw (section Week).
    LabelStyle titleStyle;
    LabelStyle nStyle;
    LabelStyle startEndStyle;
    LabelStyle weekStyle;
    // One line per texture file that exists but could not be decoded, in the order read.
    std::vector<std::string> textureProblems;
    // Why the settings file was not read (it is no regular file, or far too large), naming it;
    // empty when it was read or is missing. Every setting then has the saver's default.
    std::string settingsProblem;

    ScrollBlockTops tops;  // as stored, used unchanged

    int mode = 0;  // 0 picture with ripples, 1 colour, anything else neither
    std::string waterDirectory;
    bool onMouseClose = false;
    bool randomPicture = false;
    int pictureInterval = 0;  // seconds
    int bkColor = 0;          // 0x00BBGGRR
    bool randomColour = false;
    int colourInterval = 0;  // seconds

    bool scroll = false;
    int repeatDelay = 0;  // seconds
    int scrollDelay = 0;  // milliseconds
    int step = 0;         // pixels

    QRect logo;  // left, top, width, height as stored
};

// Reads every setting of the saver from the parsed file; screenHeight and settingsDirectory make the
// defaults that depend on them. Missing keys mean what the key table says, for the label styles
// too (a shadow on every label, a texture on all but the date range).
// Textures are kept at the size that covers textureBox, the screen the labels are shown on.
SaverSettings ReadSaverSettings(const SettingsReader& file, int screenHeight,
                                const std::string& settingsDirectory, QSize textureBox = QSize());
