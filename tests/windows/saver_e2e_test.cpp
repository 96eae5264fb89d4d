// The real Windows saver full screen: it covers the virtual screen on top of everything and a key
// ends it; a second one started while it runs ends at once and leaves the first be.

#include "saver_run.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const wchar_t* const kSaverTitle = L"Tarnik计时器屏保";

// Colour mode with its default colour, so nothing depends on pictures.
class FullScreenSaver : public testing::Test {
protected:
    void SetUp() override { folder.write(L"ScreenSaver.ini", "[System]\r\nMode=1\r\n"); }

    SaverProcess start() { return SaverProcess(folder.program(), {L"/s"}); }

    SaverFolder folder;
};

// The saver's window once it is up and has the keyboard.
HWND WaitForSaver(SaverProcess& saver)
{
    HWND window = saver.waitForWindow(kSaverTitle, 30000);
    if (window && !WaitUntil([&] { return ProcessOf(GetForegroundWindow()) == saver.id(); }, 5000))
        ADD_FAILURE() << "the saver's window is not in the foreground";
    return window;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(FullScreenSaver, CoversTheVirtualScreenOnTopAndAKeyEndsIt)
{
    SaverProcess saver = start();
    ASSERT_TRUE(WaitForSaver(saver)) << "no saver window";
    const RECT screen = VirtualScreen();
    // One window over the virtual screen, or one per monitor that together make it up.
    RECT covered{};
    for (HWND window : saver.visibleWindows()) {
        RECT place;
        GetWindowRect(window, &place);
        UnionRect(&covered, &covered, &place);
        EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST)
            << "not on top: " << Describe(place);
        EXPECT_FALSE(GetWindowLongPtrW(window, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME))
            << "framed: " << Describe(place);
    }
    EXPECT_TRUE(SameRect(covered, screen))
        << "covers " << Describe(covered) << " of " << Describe(screen);

    // The colour mode's default colour in every corner of the screen, read back from the
    // screen once the saver has painted: it painted it all.
    const std::vector<POINT> corners = CornersOf(screen);
    const COLORREF skyBlue = RGB(166, 202, 240);
    const std::vector<COLORREF> seen = ScreenPixelsOnceAre(corners, skyBlue, 5000);
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], skyBlue) << "at " << corners[i].x << "," << corners[i].y;

    PressKey('A');
    ASSERT_TRUE(saver.waitForExit(5000)) << "a key did not end the saver";
    EXPECT_EQ(saver.exitCode(), 0);
}

TEST_F(FullScreenSaver, ASecondSaverEndsAtOnceWhileTheFirstStays)
{
    SaverProcess first = start();
    ASSERT_TRUE(WaitForSaver(first)) << "no saver window";
    SaverProcess second = start();
    ASSERT_TRUE(second.waitForExit(10000)) << "the second saver still runs";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(first.running()) << "the first saver ended, with " << first.exitCode();

    PressKey(VK_ESCAPE);
    ASSERT_TRUE(first.waitForExit(5000)) << "a key did not end the first saver";
    EXPECT_EQ(first.exitCode(), 0);
}

}  // namespace
