#include "host/window_id.h"

#include <gtest/gtest.h>

namespace {

// Window handles have 32 bits; what a signed 32-bit integer holds is read, nothing beyond.
TEST(Win32WindowIdTest, EveryHandleASigned32BitIntegerHoldsIsAWindow)
{
    using Verdict = WindowIdReading::Verdict;
    const struct {
        const char* text;
        Verdict verdict;
    } cases[] = {
        {"536870912", Verdict::Window},
        {"0x7fffffff", Verdict::Window},
        {"2147483647", Verdict::Window},
        {"0x80000000", Verdict::NotANumber},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadWindowId(c.text, WindowIdNotation::DecimalOrHex).verdict, c.verdict)
            << c.text;
}

}  // namespace
