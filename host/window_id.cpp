/*
 * Reads a window id from command-line text in one pass: an optional 0x prefix only with
 * DecimalOrHex, then digits. Any other character, or a value past a 32-bit signed integer, gives
 * NotANumber.
 */
#include "host/window_id.h"

#include "host/platform_run_modes.h"

namespace {

// The largest value an integer switch of the command line holds.
constexpr std::uintptr_t kLargestInteger = 0x7fffffff;

int DigitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

WindowIdReading ReadWindowId(const std::string& text, WindowIdNotation notation)
{
    using Verdict = WindowIdReading::Verdict;
    const bool hex = notation == WindowIdNotation::DecimalOrHex && text.size() >= 2 &&
                     text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty())
        return {};
    std::uintptr_t value = 0;
    for (const char c : digits) {
        const int digit = DigitValue(c, hex);
        if (digit < 0)
            return {};
        value = value * (hex ? 16 : 10) + static_cast<std::uintptr_t>(digit);
        // Checked at each digit, so no length of text can overflow.
        if (value > kLargestInteger)
            return {};
    }
    // Zero or a value past the platform's limit is a number but no window. On X11 "0x20000000"
    // gives NoWindow with id 536870912, while on Windows only 0 does, since its limit lies above
    // kLargestInteger.
    if (value == 0 || value > LargestWindowId())
        return {Verdict::NoWindow, value};
    return {Verdict::Window, value};
}
