// The real executable given a display that does not answer: it must say so and end with 1, as it
// does without any display, instead of being aborted by the GUI toolkit.

#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A display number no X server serves: neither its socket file nor its abstract socket exists.
std::string DeadDisplay()
{
    std::ifstream unixSockets("/proc/net/unix");
    std::stringstream listed;
    listed << unixSockets.rdbuf();
    for (int number = 7391;; ++number) {
        const std::string digits = std::to_string(number);
        const std::string socket = "/tmp/.X11-unix/X" + digits;
        if (!std::filesystem::exists(socket) && listed.str().find(socket) == std::string::npos)
            return std::string(":").append(digits);
    }
}

constexpr const char* kNoDisplay = "No display is available";

TEST(DeadDisplay, WindowModesEndWithTheNoDisplayMessage)
{
    const std::string dead = DeadDisplay();
    const struct {
        std::vector<std::string> arguments;
        std::vector<EnvironmentChange> environment;
    } cases[] = {
        {{"/c"}, {{"DISPLAY", dead}}},
        {{"/s"}, {{"DISPLAY", dead}}},
        {{}, {{"DISPLAY", dead}}},  // no argument: the settings dialog
        {{"/s"}, {{"DISPLAY", dead}, {"QT_QPA_PLATFORM", "xcb"}}},
        // X11 asked for under a Wayland session: the compositor does not count.
        {{"/s"}, {{"DISPLAY", dead}, {"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", "xcb"}}},
        {{"/c"}, {{"DISPLAY", std::nullopt}}},  // the message it is measured against
    };
    for (const auto& c : cases) {
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
        SCOPED_TRACE(shown + " with DISPLAY=" + c.environment[0].value.value_or("(unset)"));
        ChildProcess saver(SaverExecutable(), c.arguments, c.environment);
        ASSERT_TRUE(saver.waitForExit(10000));
        EXPECT_EQ(saver.exitCode(), 1);
        const std::string message = saver.standardError();
        EXPECT_NE(message.find(kNoDisplay), std::string::npos) << message;
        if (c.environment[0].value) {
            EXPECT_NE(message.find("DISPLAY=" + dead), std::string::npos) << message;
        }
    }
}

TEST(DeadDisplay, SnapshotAndPreviewWorkAsWithoutADisplay)
{
    TempDir dir;
    const std::string png = dir.file("saver.png");
    ChildProcess snapshot(SaverExecutable(), {"--snapshot", png, "--size", "160x90"},
                          {{"DISPLAY", DeadDisplay()}});
    ASSERT_TRUE(snapshot.waitForExit(20000));
    EXPECT_EQ(snapshot.exitCode(), 0) << snapshot.standardError();
    EXPECT_TRUE(std::filesystem::is_regular_file(png));

    ChildProcess preview(SaverExecutable(), {"/p", "1234"}, {{"DISPLAY", DeadDisplay()}});
    ASSERT_TRUE(preview.waitForExit(10000));
    EXPECT_EQ(preview.exitCode(), 1);
    EXPECT_NE(preview.standardError().find("Cannot open the X display"), std::string::npos)
        << preview.standardError();
}

}  // namespace
