// The user's regional formats, normalised so that what one run writes the next one reads.
#include "platform/regional_format.h"

#include <gtest/gtest.h>

namespace {

// Each case writes 2 October 2004 at 23:59 and expects the time to be dropped. The expected text
// is then parsed back under the same locale and must give the bare date, so writing and reading
// have to agree for every locale.
TEST(RegionalFormat, ShortDatesUseTheLocalesOrderAndSeparatorWithAFourDigitYear)
{
    const struct {
        const char* locale;
        const char* expected;
    } cases[] = {
        {"zh_CN", "2004/10/2"},  {"en_US", "10/2/2004"},  {"en_GB", "02/10/2004"},
        {"de_DE", "02.10.2004"}, {"nl_NL", "02-10-2004"}, {"sk_SK", "2. 10. 2004"},
        {"ar_EG", "2/10/2004"},  // ASCII digits, no right-to-left marks
    };
    for (const auto& c : cases) {
        const QLocale locale(c.locale);
        // Only the day is written, so 23:59 leaves no trace in the text.
        EXPECT_EQ(FormatShortDate(EncodeDateTime(2004, 10, 2, 23, 59, 0), locale), c.expected)
            << c.locale;
        EXPECT_EQ(ParseShortDate(c.expected, locale), EncodeDate(2004, 10, 2)) << c.locale;
    }
}

// The loop steps one day at a time across 32 years. ASSERT stops at the first day that fails, so a
// broken rule reports one date instead of thousands.
TEST(RegionalFormat, EveryDateRoundTripsUnderTwoLocales)
{
    for (const char* name : {"zh_CN", "de_DE"}) {
        const QLocale locale(name);
        // Every month length and leap rule, the century year 2000 included.
        for (DateTime day = EncodeDate(1999, 1, 1); day <= EncodeDate(2030, 12, 31); day += 1) {
            const std::string text = FormatShortDate(day, locale);
            ASSERT_EQ(ParseShortDate(text, locale), day) << name << ": " << text;
        }
    }
}

// Under zh_CN, ParseShortDate reads only year/month/day with slashes and a real date. A dash,
// another order, a two-digit year, a day or month out of range, trailing or missing parts, an
// empty string or a three-digit month are all refused.
TEST(RegionalFormat, TextOfAnotherFormatOrNoRealDateDoesNotParse)
{
    const QLocale zh("zh_CN");
    for (const char* text : {"2004-10-2", "10/2/2004", "04/10/2", "2004/2/30", "2004/13/1",
                             "2004/10/2x", "2004/10/", "", "2004/010/2"})
        EXPECT_EQ(ParseShortDate(text, zh), std::nullopt) << text;
    // ParseShortDate keeps to the reader's own form, so year-first text fails under en_US here,
    // unlike ParseStoredDate below.
    EXPECT_EQ(ParseShortDate("2004/10/2", QLocale("en_US")), std::nullopt);
    EXPECT_EQ(ParseShortDate("2024/2/29", zh), EncodeDate(2024, 2, 29));
    // 2024 is a leap year, but 1900 is a century year not divisible by 400, so it has no 29
    // February.
    EXPECT_EQ(ParseShortDate("1900/2/29", zh), std::nullopt);
    // A two-digit field with a leading zero still reads.
    EXPECT_EQ(ParseShortDate("2004/01/02", zh), EncodeDate(2004, 1, 2));
}

// Only zh_CN's text is year first, so it is the only one expected to read under every locale. For
// example, "3/4/2024" is refused under C, but "2024/3/4" reads under C and en_US.
TEST(RegionalFormat, AStoredDateReadsUnderAnotherLocaleWhenItsYearComesFirst)
{
    // Each locale writes its own short form; a reader takes its own form and any year-first one.
    const DateTime date = EncodeDate(2024, 3, 4);
    const struct {
        const char* locale;
        const char* written;
    } writers[] = {{"C", "4 3 2024"}, {"en_US", "3/4/2024"}, {"zh_CN", "2024/3/4"}};
    for (const auto& writer : writers) {
        ASSERT_EQ(FormatShortDate(date, QLocale(writer.locale)), writer.written) << writer.locale;
        for (const auto& reader : writers) {
            const bool readable =
                reader.locale == writer.locale || std::string(writer.locale) == "zh_CN";
            EXPECT_EQ(ParseStoredDate(writer.written, QLocale(reader.locale)),
                      readable ? std::optional<DateTime>(date) : std::nullopt)
                << writer.written << " read under " << reader.locale;
        }
    }
}

// A year-first date needs a four-digit year, at most two digits for month and day, the same
// separator twice and nothing after it. A space does not count as a separator here, although C
// writes its own dates with spaces.
TEST(RegionalFormat, YearFirstDatesNeedOneSeparatorAndARealDate)
{
    const QLocale en("en_US");
    for (const char* text : {"2024-01-01", "2024/1/1", "2024.1.1", "2024-1-01"})
        EXPECT_EQ(ParseStoredDate(text, en), EncodeDate(2024, 1, 1)) << text;
    for (const char* text : {"2024-1/1", "24-1-1", "2024-001-1", "2024-02-30", "2024-13-1",
                             "2024-1-1 10:00", "2024--1-1", "2024 1 1"})
        EXPECT_EQ(ParseStoredDate(text, en), std::nullopt) << text;
}

// FormatStoredDate drops the time and writes month and day without padding, but always four year
// digits. Each stored text must read back under five locales as DateOf the value.
TEST(RegionalFormat, StoredDatesAreYearFirstWithoutLeadingZeros)
{
    const struct {
        DateTime date;
        const char* stored;
    } cases[] = {
        {EncodeDateTime(2004, 10, 2, 23, 59, 0), "2004/10/2"},
        {EncodeDate(2030, 1, 1), "2030/1/1"},
        {EncodeDate(999, 12, 31), "0999/12/31"},  // a four-digit year still reads back
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatStoredDate(c.date), c.stored);
        for (const char* reader : {"C", "en_US", "en_GB", "de_DE", "zh_CN"})
            EXPECT_EQ(ParseStoredDate(c.stored, QLocale(reader)), DateOf(c.date))
                << c.stored << " read under " << reader;
    }
}

// When only one order gives a real date, as with 13, which cannot be a month, that order decides.
// When both orders are possible and differ, en_GB and en_US use their own order, while zh_CN,
// whose own form is year first, refuses. A two-digit year or mixed separators never read.
TEST(RegionalFormat, AYearLastDateOfAnotherLocaleReadsOnlyWhenDayAndMonthAreClear)
{
    const DateTime march13 = EncodeDate(2024, 3, 13);
    const struct {
        const char* text;
        const char* reader;
        std::optional<DateTime> date;
    } cases[] = {
        {"13/3/2024", "zh_CN", march13},  // only day first names a date
        {"3/13/2024", "zh_CN", march13},  // only month first does
        {"13 3 2024", "en_US", march13},  // as written under C
        {"13.03.2024", "C", march13},
        {"7/7/2024", "zh_CN", EncodeDate(2024, 7, 7)},  // both orders agree
        {"3/7/2024", "zh_CN", std::nullopt},            // March or July: no guess
        {"3/7/2024", "en_GB", EncodeDate(2024, 7, 3)},  // the locale's own order decides
        {"3/7/2024", "en_US", EncodeDate(2024, 3, 7)},
        {"13/13/2024", "zh_CN", std::nullopt},
        {"13/3/24", "zh_CN", std::nullopt},
        {"13/3-2024", "zh_CN", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseStoredDate(c.text, QLocale(c.reader)), c.date)
            << c.text << " read under " << c.reader;
}

// The time 13:05:07 must come out in each locale's digits and hour style, with seconds and no zone
// name.
TEST(RegionalFormat, LongTimeHasSecondsButNoZone)
{
    const struct {
        const char* locale;
        QString expected;
    } cases[] = {
        {"zh_CN", "13:05:07"},         {"en_US", "1:05:07 PM"},
        {"zh_TW", "下午1:05:07"},      {"fa_IR", "۱۳:۰۵:۰۷"},  // its zone name sat in brackets
        {"ko_KR", "오후 1시 5분 7초"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LongTimeText(13, 5, 7, QLocale(c.locale)), c.expected) << c.locale;
}

// WeekdayName gives the full name, and a day before 1900 must also get the right weekday.
TEST(RegionalFormat, WeekdayNamesAreFull)
{
    const DateTime thursday = EncodeDateTime(2024, 1, 11, 9, 30, 0);
    EXPECT_EQ(WeekdayName(thursday, QLocale("zh_CN")), QString("星期四"));
    EXPECT_EQ(WeekdayName(thursday, QLocale("en_US")), QString("Thursday"));
    EXPECT_EQ(WeekdayName(EncodeDate(1899, 12, 30), QLocale("en_US")), QString("Saturday"));
}

}  // namespace
