#pragma once
// Window ids given on the command line: the preview's window and a host's window are read by the
// same rules and checked against the same range, the one the system's windows can have
// (LargestWindowId() in host/platform_run_modes.h).

#include <cstdint>
#include <string>

// How a window id may be written: the preview's handle is a decimal integer, a host writes its
// window in hexadecimal after 0x or in decimal.
enum class WindowIdNotation { Decimal, DecimalOrHex };

// What a window id text holds.
struct WindowIdReading {
    enum class Verdict {
        Window,      // `id` names a possible window: 1 to the system's LargestWindowId()
        NotANumber,  // empty, a sign, a blank, a wrong digit, or beyond a 32-bit signed integer
        NoWindow,    // a number, but 0 or beyond LargestWindowId(): no window has it
    };
    Verdict verdict = Verdict::NotANumber;
    std::uintptr_t id = 0;  // the number read, for Window and NoWindow
};

WindowIdReading ReadWindowId(const std::string& text, WindowIdNotation notation);
