// The real Windows saver full screen on a display of two monitors of different sizes, the second
// one lower than the first so that their rectangles differ from the virtual screen around them:
// every monitor is covered, painted and on top, and a key still ends the saver.

#include "saver_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// What of `area` none of `windows` covers, as the rectangle around it: empty when all is covered.
RECT Uncovered(const RECT& area, const std::vector<HWND>& windows)
{
    HRGN rest = CreateRectRgnIndirect(&area);
    for (HWND window : windows) {
        RECT place;
        GetWindowRect(window, &place);
        HRGN covered = CreateRectRgnIndirect(&place);
        CombineRgn(rest, rest, covered, RGN_DIFF);
        DeleteObject(covered);
    }
    RECT around{};
    GetRgnBox(rest, &around);
    DeleteObject(rest);
    return around;
}

TEST(TwoMonitors, EveryMonitorIsCoveredPaintedAndOnTopAndAKeyEndsTheSaver)
{
    const std::vector<RECT> monitors = Monitors();
    ASSERT_GE(monitors.size(), 2u)
        << "the display shows one monitor, " << Describe(VirtualScreen());

    // Colour mode with its default colour, so nothing depends on pictures.
    SaverFolder folder;
    folder.write(L"ScreenSaver.ini", "[System]\r\nMode=1\r\n");
    SaverProcess saver(folder.program(), {L"/s"});
    ASSERT_TRUE(saver.waitForWindow(L"Tarnik计时器屏保", 30000)) << "no saver window";

    // A monitor's window may come a little after the first one.
    const auto bare = [&](const RECT& monitor) {
        const RECT left = Uncovered(monitor, saver.visibleWindows());
        return !IsRectEmpty(&left);
    };
    WaitUntil([&] { return std::none_of(monitors.begin(), monitors.end(), bare); }, 5000);
    const std::vector<HWND> windows = saver.visibleWindows();
    for (const RECT& monitor : monitors) {
        const RECT left = Uncovered(monitor, windows);
        EXPECT_TRUE(IsRectEmpty(&left))
            << "of the monitor " << Describe(monitor) << " the saver leaves " << Describe(left);
    }
    for (HWND window : windows) {
        RECT place;
        GetWindowRect(window, &place);
        EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST)
            << "not on top: " << Describe(place);
    }

    // The colour mode's default colour in every corner of every monitor, read back from the
    // screen: the saver painted each one.
    const COLORREF skyBlue = RGB(166, 202, 240);
    for (const RECT& monitor : monitors) {
        const std::vector<POINT> corners = CornersOf(monitor);
        const std::vector<COLORREF> seen = ScreenPixelsOnceAre(corners, skyBlue, 5000);
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], skyBlue) << "at " << corners[i].x << "," << corners[i].y
                                        << " of the monitor " << Describe(monitor);
    }

    PressKey('A');
    ASSERT_TRUE(saver.waitForExit(5000)) << "a key did not end the saver";
    EXPECT_EQ(saver.exitCode(), 0);
}

}  // namespace
