#pragma once
// The saver's calendar line: the lunar date of the day the saver started, the clock time and the
// weekday, each part switchable, joined by two spaces.

#include "calendar/date_time.h"

#include <QString>

#include <string>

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
