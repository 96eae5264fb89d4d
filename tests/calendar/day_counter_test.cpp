/*
 * Checks DayCount, which turns a start date and the current moment into a day count with an
 * optional add-one, together with the two text builders that show it. DayCounterText joins a
 * prefix and the count, and DateRangeText writes both dates in Chinese date form. Each table case
 * feeds DayCount's result straight into DayCounterText, so one case checks both steps. The second
 * test sweeps many start dates one second after midnight.
 */
#include "calendar/day_counter.h"

#include <gtest/gtest.h>

namespace {

struct DayCounterCase {
    const char* name;
    DateTime startDate;
    DateTime now;
    bool addOne;
    const char* prefix;
    const char* counter;
    const char* range;
};

TEST(DayCounter, CountsAndRangesFollowCalendarDays)
{
    const DateTime morning = EncodeDateTime(2024, 1, 11, 9, 30, 0);
    const DateTime lateEvening = EncodeDateTime(2024, 1, 11, 23, 59, 59, 999);
    // In every case the count is the whole days of the gap between start and now, with the time of
    // day included. 1 January to 11 January 09:30 is 10.4 days and counts 10. A start 8.6 days
    // ahead counts 8. A midnight start still counts 0 from 23:59:59.999 the evening before. AddOne
    // adds one day whether the start lies behind or ahead.
    const DayCounterCase cases[] = {
        {"past", EncodeDate(2024, 1, 1), morning, false, "第", "第 10 天",
         "2024年1月1日 至 2024年1月11日"},
        {"past with AddOne", EncodeDate(2024, 1, 1), morning, true, "第", "第 11 天",
         "2024年1月1日 至 2024年1月11日"},
        {"nine days ahead", EncodeDate(2024, 1, 20), morning, false, "第", "第 8 天",
         "2024年1月11日 至 2024年1月20日"},
        {"nine days ahead with AddOne", EncodeDate(2024, 1, 20), morning, true, "剩", "剩 9 天",
         "2024年1月11日 至 2024年1月20日"},
        {"today", EncodeDate(2024, 1, 11), morning, false, "第", "第 0 天",
         "2024年1月11日 至 2024年1月11日"},
        {"today with AddOne", EncodeDate(2024, 1, 11), morning, true, "第", "第 1 天",
         "2024年1月11日 至 2024年1月11日"},
        {"today at midnight", EncodeDate(2024, 1, 11), EncodeDate(2024, 1, 11), false, "第",
         "第 0 天", "2024年1月11日 至 2024年1月11日"},
        {"tomorrow", EncodeDate(2024, 1, 12), lateEvening, false, "第", "第 0 天",
         "2024年1月11日 至 2024年1月12日"},
        {"tomorrow at midnight exactly", EncodeDate(2024, 1, 12), EncodeDate(2024, 1, 11), false,
         "第", "第 1 天", "2024年1月11日 至 2024年1月12日"},
        {"empty prefix", EncodeDate(2023, 12, 30), morning, false, "", " 12 天",
         "2023年12月30日 至 2024年1月11日"},
        {"across a leap day", EncodeDate(2024, 2, 28), EncodeDateTime(2024, 3, 1, 0, 0, 1), false,
         "第", "第 2 天", "2024年2月28日 至 2024年3月1日"},
        {"default start, twenty years on", EncodeDate(2004, 10, 2), morning, false, "第",
         "第 7040 天", "2004年10月2日 至 2024年1月11日"},
    };
    for (const DayCounterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The count follows the prefix after a space even when the prefix is empty, as " 12 天"
        // shows. In every case the range puts the earlier of the two dates first.
        EXPECT_EQ(DayCounterText(c.prefix, DayCount(c.startDate, c.now, c.addOne)), c.counter);
        EXPECT_EQ(DateRangeText(c.startDate, c.now), c.range);
    }
}

TEST(DayCounter, KDaysAheadCountsKMinusOneAfterMidnight)
{
    const DateTime now = EncodeDateTime(2024, 6, 1, 0, 0, 1);
    // k runs 1, 38, 75 and so on up to 371. One second past midnight, a start k days on lies k
    // days less a second away, so the plain count is k − 1 and AddOne brings it back to k.
    for (int k = 1; k <= 400; k += 37) {
        SCOPED_TRACE(k);
        const DateTime start = EncodeDate(2024, 6, 1) + k;
        EXPECT_EQ(DayCount(start, now, false), k - 1);
        EXPECT_EQ(DayCount(start, now, true), k);
    }
}

}  // namespace
