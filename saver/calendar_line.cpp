#include "saver/calendar_line.h"

#include "calendar/lunar_calendar.h"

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
