// The real program's windows carry its icon, as the X window property that task bars and window
// switchers read.

#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

TEST(WindowIcon, TheSettingsDialogShowsTheProgramsIcon)
{
    TempDir dir;
    ChildProcess dialog(CopySaverInto(dir.path()), {"/c"});
    std::string window;
    for (int tries = 0; tries < 400 && window.empty(); ++tries) {
        window = RunCommand(
            "xdotool search --onlyvisible --name '^Tarnik计时器屏保_设置$' "
            "2>/dev/null | head -n 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(window.empty()) << dialog.standardError();
    window.resize(window.find_first_of("\r\n"));
    // Every size, the largest included: xprop cuts long properties short unless told otherwise.
    const std::string icon = RunCommand("xprop -len 1000000 -id " + window + " _NET_WM_ICON");
    for (const char* size : {"Icon (16 x 16)", "Icon (48 x 48)", "Icon (256 x 256)"})
        EXPECT_NE(icon.find(size), std::string::npos) << size;
    RunCommand("xdotool windowfocus --sync " + window + " key Escape 2>/dev/null");
    ASSERT_TRUE(dialog.waitForExit(10000));
    EXPECT_EQ(dialog.exitCode(), 0);
}

}  // namespace
