/*
 * Checks ReadWindowId against one table of texts in two notations: the verdict for each text, and
 * the id read when the text is a number. Every id the table accepts is at most 0x1fffffff.
 */
#include "host/window_id.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowIdTest, OneRuleAndOneRangeForEveryWindowId)
{
    using Verdict = WindowIdReading::Verdict;
    // Decimal digits only, with no sign, space or point.
    constexpr WindowIdNotation kDecimal = WindowIdNotation::Decimal;
    // Also takes a 0x or 0X prefix, with hexadecimal digits in either case, so "0X600d80" and
    // "0x600D80" read the same.
    constexpr WindowIdNotation kEither = WindowIdNotation::DecimalOrHex;
    const struct {
        const char* text;
        WindowIdNotation notation;
        Verdict verdict;
        // Compared only when the verdict is not NotANumber; "0" and "0x0" read as NoWindow with id
        // 0, a number that names no window, unlike text that is no number.
        std::uintptr_t id;
    } cases[] = {
        {"1234", kDecimal, Verdict::Window, 1234},
        {"1234", kEither, Verdict::Window, 1234},
        {"0x600D80", kEither, Verdict::Window, 0x600d80},
        {"0X600d80", kEither, Verdict::Window, 0x600d80},
        {"536870911", kDecimal, Verdict::Window, 0x1fffffff},
        {"0x1fffffff", kEither, Verdict::Window, 0x1fffffff},
        {"0", kDecimal, Verdict::NoWindow, 0},
        {"0x0", kEither, Verdict::NoWindow, 0},
        // Leading zeros are still the same number.
        {"000000000012", kDecimal, Verdict::Window, 12},
        // Beyond a 32-bit signed integer is no number at all, however long the text.
        {"2147483648", kDecimal, Verdict::NotANumber, 0},
        {"0x80000000", kEither, Verdict::NotANumber, 0},
        {"99999999999999999999999", kDecimal, Verdict::NotANumber, 0},
        // Hexadecimal only where a host may write it.
        {"0x10", kDecimal, Verdict::NotANumber, 0},
        {"", kDecimal, Verdict::NotANumber, 0},
        {"0x", kEither, Verdict::NotANumber, 0},
        {"12x", kDecimal, Verdict::NotANumber, 0},
        {"12ab", kEither, Verdict::NotANumber, 0},
        {"0x12g", kEither, Verdict::NotANumber, 0},
        {"-5", kEither, Verdict::NotANumber, 0},
        {"+5", kDecimal, Verdict::NotANumber, 0},
        {" 12", kDecimal, Verdict::NotANumber, 0},
        {"1.5", kDecimal, Verdict::NotANumber, 0},
    };
    for (const auto& c : cases) {
        // The notation goes into the trace because one text, such as "1234", appears in both
        // notations.
        SCOPED_TRACE(std::string("'") + c.text + "'" +
                     (c.notation == kDecimal ? " decimal" : " decimal or hex"));
        const WindowIdReading reading = ReadWindowId(c.text, c.notation);
        EXPECT_EQ(reading.verdict, c.verdict);
        // A NotANumber reading's id is left unchecked, since the table gives no value for it.
        if (c.verdict != Verdict::NotANumber) {
            EXPECT_EQ(reading.id, c.id);
        }
    }
}

}  // namespace
