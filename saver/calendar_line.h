#pragma once
// The saver's calendar line: the lunar date of today, the clock time and the weekday, each part
// switchable, joined by two spaces.

#include "calendar/date_time.h"

#include <QLocale>
#include <QString>

#include <string>

class QFont;

// Which parts the calendar line shows.
struct CalendarLineParts {
    bool ShowLunar = true;
    bool ShowTime = true;
    bool ShowWeek = true;
};

// The lunar part of the line: stem and branch of the lunar year, "年", and after one space the
// lunar date, as "癸卯(兔)年 十二月初一". Outside the lunar table's years only "辛未(羊)年" remains.
std::string LunarLineText(DateTime today);

// The shown parts in the order lunar, time, weekday, two spaces apart. Each part is taken without
// leading or trailing characters at or below the space (code 32), and a part left empty is left
// out with its spaces; an empty line when no part is shown.
QString ComposeCalendarLine(const CalendarLineParts& parts, const QString& lunarText,
                            const QString& timeText, const QString& weekdayText);

// The text without leading and trailing characters whose code is 32 or less; inner ones stay.
QString TrimControlAndSpace(const QString& text);

// The locale's long time that is widest in the font over a whole day: the calendar line is sized
// for it, so that it keeps its size and place while the seconds tick.
QString WidestLongTimeText(const QFont& font, const QLocale& locale);

// Milliseconds from `now` to a few milliseconds past the start of the next second: the clock of
// the calendar line is refreshed then, so it shows every second. A timer that fires a little
// early finds the old second and waits the few milliseconds more.
int MsToNextSecond(DateTime now);
