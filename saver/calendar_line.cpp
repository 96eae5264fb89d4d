#include "saver/calendar_line.h"

#include "calendar/lunar_calendar.h"
#include "platform/regional_format.h"

#include <QFontMetricsF>

namespace {

// The refresh comes this late after the second begins, so that neither the timer's own slack nor
// the clock's rounding to the millisecond shows the second that just ended.
constexpr int kPastTheSecondMs = 5;

}  // namespace

std::string LunarLineText(DateTime today)
{
    std::string text = YearStemText(today) + YearBranchText(today) + "年";
    const std::string date = LunarDateText(today);
    if (!date.empty())
        text += " " + date;
    return text;
}

QString TrimControlAndSpace(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString ComposeCalendarLine(const CalendarLineParts& parts, const QString& lunarText,
                            const QString& timeText, const QString& weekdayText)
{
    QString line;
    const auto append = [&line](bool shown, const QString& part) {
        const QString trimmed = TrimControlAndSpace(part);
        if (!shown || trimmed.isEmpty())
            return;
        if (!line.isEmpty())
            line += QStringLiteral("  ");
        line += trimmed;
    };
    append(parts.ShowLunar, lunarText);
    append(parts.ShowTime, timeText);
    append(parts.ShowWeek, weekdayText);
    return line;
}

QString WidestLongTimeText(const QFont& font, const QLocale& locale)
{
    const QFontMetricsF metrics(font);
    // The hour decides the digits before the first separator and any AM/PM mark; minutes and
    // seconds share their digits. The widest of each, measured apart, make the widest time.
    int widestHour = 0;
    qreal hourWidth = -1;
    for (int hour = 0; hour < 24; ++hour) {
        const qreal width = metrics.horizontalAdvance(LongTimeText(hour, 0, 0, locale));
        if (width > hourWidth) {
            hourWidth = width;
            widestHour = hour;
        }
    }
    int widestValue = 0;
    qreal valueWidth = -1;
    for (int value = 0; value < 60; ++value) {
        const qreal width =
            metrics.horizontalAdvance(LongTimeText(widestHour, value, value, locale));
        if (width > valueWidth) {
            valueWidth = width;
            widestValue = value;
        }
    }
    return LongTimeText(widestHour, widestValue, widestValue, locale);
}

int MsToNextSecond(DateTime now)
{
    return 1000 - TimeOfDay(now).millisecond + kPastTheSecondMs;
}
