#include "host/window_id.h"

#include <gtest/gtest.h>

namespace {

// X11 resource ids have 29 bits, in either notation; a larger number names no window.
TEST(X11WindowIdTest, TheRangeHas29Bits)
{
    using Verdict = WindowIdReading::Verdict;
    const struct {
        const char* text;
        Verdict verdict;
    } cases[] = {
        {"0x1fffffff", Verdict::Window},
        {"536870912", Verdict::NoWindow},
        {"0x20000000", Verdict::NoWindow},
        {"2147483647", Verdict::NoWindow},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadWindowId(c.text, WindowIdNotation::DecimalOrHex).verdict, c.verdict)
            << c.text;
}

}  // namespace
