#pragma once
// Everything the saver takes from the settings file, read once at its start with the saver's own
// defaults: the texts, the date, the calendar line's parts, the label styles and tops, the
// background, the scrolling and the logo.

#include "calendar/date_time.h"
#include "label_style/label_style.h"
#include "saver/calendar_line.h"
#include "settings/main_settings.h"

#include <QRect>
#include <QSize>

#include <string>
#include <vector>

class SettingsReader;

// The saver's settings as one value: every main key as the saver uses it (the start date at
// midnight, the picture interval in seconds), the label styles, and what went wrong reading them.
// ReadSaverSettings fills every field; the defaults of missing keys are the key table's.
struct SaverSettings : MainSettings {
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

    CalendarLineParts parts() const { return {lunar, time, week}; }
    QRect logo() const { return QRect(logoLeft, logoTop, logoWidth, logoHeight); }  // as stored
};

// Reads every setting of the saver from the parsed file; screenHeight and settingsDirectory make the
// defaults that depend on them. Missing keys mean what the key table says, for the label styles
// too (a shadow on every label, a texture on all but the date range).
// Textures are kept at the size that covers textureBox, the screen the labels are shown on.
SaverSettings ReadSaverSettings(const SettingsReader& file, int screenHeight,
                                const std::string& settingsDirectory, QSize textureBox = QSize());
