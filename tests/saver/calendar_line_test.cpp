/*
 * Checks how the saver's calendar line is built. ComposeCalendarLine takes three on/off flags
 * (lunar, time, week) and the three texts. It trims each text with TrimControlAndSpace and joins
 * the enabled, non-empty ones with two spaces, in that fixed order. LunarLineText supplies the
 * lunar text from an encoded date.
 */
#include "saver/calendar_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CalendarLine, EightShapes)
{
    const QString lunar = QStringLiteral("癸卯(兔)年 十二月初一");
    const QString time = QStringLiteral("9:30:00");
    const QString week = QStringLiteral("星期四");
    struct Case {
        bool lunar, time, week;
        const char* line;
    };
    // The eight rows are every combination of the three flags. A disabled part leaves no separator
    // behind, and with all three off the line is empty.
    const Case cases[] = {
        {true, true, true, "癸卯(兔)年 十二月初一  9:30:00  星期四"},
        {true, true, false, "癸卯(兔)年 十二月初一  9:30:00"},
        {true, false, true, "癸卯(兔)年 十二月初一  星期四"},
        {true, false, false, "癸卯(兔)年 十二月初一"},
        {false, true, true, "9:30:00  星期四"},
        {false, true, false, "9:30:00"},
        {false, false, true, "星期四"},
        {false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ComposeCalendarLine({c.lunar, c.time, c.week}, lunar, time, week),
                  QString::fromUtf8(c.line));
    }
}

TEST(CalendarLine, TrimsSpacesAndControlCharactersAtTheEndsOnly)
{
    // Tabs, control characters, CR/LF and ASCII spaces go from both ends, while the double space
    // inside stays.
    EXPECT_EQ(TrimControlAndSpace(QStringLiteral("\t\x01 a  b \r\n")), QStringLiteral("a  b"));
    // An ideographic space is text, not padding.
    EXPECT_EQ(TrimControlAndSpace(QStringLiteral("\u3000星期四 ")), QStringLiteral("\u3000星期四"));
    // With every flag on, the two empty parts are dropped rather than joined as blanks, and the
    // time's padding is trimmed away.
    EXPECT_EQ(ComposeCalendarLine({true, true, true}, QStringLiteral(""),
                                  QStringLiteral(" 9:30:00 "), QStringLiteral("")),
              QStringLiteral("9:30:00"));
}

TEST(CalendarLine, LunarPartNamesTheLunarYearAndDate)
{
    // The twelfth lunar month still belongs to the previous year.
    EXPECT_EQ(LunarLineText(EncodeDate(2024, 1, 11)), "癸卯(兔)年 十二月初一");
    // On this date a third piece follows the date, still separated by one space.
    EXPECT_EQ(LunarLineText(EncodeDate(2024, 2, 10)), "甲辰(龙)年 正月初一 春节");
}

// Outside 1901-2050 there is no lunar date, only the year; a part with no text leaves no blanks.
TEST(CalendarLine, OnlyThePartsThatExistAreJoined)
{
    const QString beyond =
        QString::fromStdString(LunarLineText(EncodeDateTime(2051, 6, 1, 12, 0, 0)));
    EXPECT_EQ(beyond, QStringLiteral("辛未(羊)年"));
    EXPECT_EQ(QString::fromStdString(LunarLineText(EncodeDate(1900, 12, 31))),
              QStringLiteral("庚子(鼠)年"));
    struct Case {
        QString lunar, time, week;
        const char* line;
    };
    // Padding around a part and a part that is only whitespace both vanish, so the join never
    // shows three or more spaces.
    const Case cases[] = {
        {beyond, QStringLiteral("12:00:00"), QStringLiteral("星期四"),
         "辛未(羊)年  12:00:00  星期四"},
        {QStringLiteral("甲辰(龙)年"), QStringLiteral(""), QStringLiteral("星期六"),
         "甲辰(龙)年  星期六"},
        {QStringLiteral("甲辰(龙)年 "), QStringLiteral(" \t"), QStringLiteral(" 星期六"),
         "甲辰(龙)年  星期六"},
        {QStringLiteral(""), QStringLiteral(""), QStringLiteral("星期六"), "星期六"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ComposeCalendarLine({true, true, true}, c.lunar, c.time, c.week),
                  QString::fromUtf8(c.line));
    }
}

}  // namespace
