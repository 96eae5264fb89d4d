#include "host/run_mode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct ModeCase {
    const char* firstArgument;
    RunMode expected;
};

TEST(RunModeTest, FirstArgumentDecidesTheMode)
{
    const ModeCase cases[] = {
        // No argument at all opens the settings dialog.
        ModeCase{"", RunMode::Config}, ModeCase{"/c", RunMode::Config},
        ModeCase{"/C", RunMode::Config}, ModeCase{"-C", RunMode::Config},
        ModeCase{"-c", RunMode::Config}, ModeCase{"c", RunMode::Config},
        ModeCase{"Configure", RunMode::Config},
        // The window number after the colon plays no part.
        ModeCase{"/c:1234", RunMode::Config}, ModeCase{"/p", RunMode::Preview},
        ModeCase{"/P", RunMode::Preview}, ModeCase{"-p", RunMode::Preview},
        ModeCase{"P", RunMode::Preview}, ModeCase{"p", RunMode::Preview},
        ModeCase{"/PREVIEW", RunMode::Preview}, ModeCase{"/p:1234", RunMode::Preview},
        ModeCase{"print", RunMode::Preview},
        // The saver switch in either case and with either prefix, and everything else.
        ModeCase{"/s", RunMode::Saver}, ModeCase{"/S", RunMode::Saver},
        ModeCase{"-s", RunMode::Saver}, ModeCase{"-S", RunMode::Saver},
        ModeCase{"/x", RunMode::Saver}, ModeCase{"--snapshot", RunMode::Saver},
        ModeCase{"hello", RunMode::Saver}, ModeCase{"/", RunMode::Saver},
        ModeCase{"-", RunMode::Saver}, ModeCase{" /c", RunMode::Saver},
        ModeCase{"屏保", RunMode::Saver}, ModeCase{"1234", RunMode::Saver}};
    for (const ModeCase& c : cases)
        EXPECT_EQ(RunModeFor(c.firstArgument), c.expected)
            << "first argument: '" << c.firstArgument << "'";
}

struct RequestCase {
    std::vector<std::string> arguments;
    const char* environmentWindow;  // XSCREENSAVER_WINDOW, null when unset
    RunMode mode;
    std::optional<unsigned long> window;
    bool error;
};

TEST(RunRequestTest, HostsWindowsAndTheWindowsSwitches)
{
    constexpr std::optional<unsigned long> kRoot;
    const RequestCase cases[] = {
        // As xscreensaver starts a saver on a monitor and in its settings app's preview pane.
        {{"--root"}, "0x400008", RunMode::Hosted, 0x400008, false},
        {{"-root"}, "4194312", RunMode::Hosted, 4194312, false},
        {{"--root", "--window-id", "0x600D80"}, "0x400008", RunMode::Hosted, 0x600d80, false},
        {{"-window-id", "0x600d80"}, nullptr, RunMode::Hosted, 0x600d80, false},
        {{"--window-id", "6295936"}, nullptr, RunMode::Hosted, 6295936, false},
        {{"-fps", "--WINDOW-ID", "12"}, nullptr, RunMode::Hosted, 12, false},
        // --root alone draws into the root window.
        {{"--root"}, nullptr, RunMode::Hosted, kRoot, false},
        {{"-root", "-delay", "20000"}, "", RunMode::Hosted, kRoot, false},
        // The window comes from the environment even without --root; an empty command line
        // there is a host's start, not a request for the dialog.
        {{}, "0x400008", RunMode::Hosted, 0x400008, false},
        {{"-install"}, "0x400008", RunMode::Hosted, 0x400008, false},
        // Window ids that cannot be read end the program with a message.
        {{"--window-id"}, nullptr, RunMode::Hosted, kRoot, true},
        {{"--window-id", "0x"}, nullptr, RunMode::Hosted, kRoot, true},
        {{"--window-id", "0x12g"}, nullptr, RunMode::Hosted, kRoot, true},
        {{"--window-id", "12ab"}, nullptr, RunMode::Hosted, kRoot, true},
        {{"--window-id", "0"}, nullptr, RunMode::Hosted, kRoot, true},
        {{"--window-id", "0x20000000"}, nullptr, RunMode::Hosted, kRoot, true},
        {{"--window-id", "-5"}, nullptr, RunMode::Hosted, kRoot, true},
        {{"--root"}, "window", RunMode::Hosted, kRoot, true},
        // The Windows switches keep their meaning whatever the environment says.
        {{"/s"}, "0x400008", RunMode::Saver, kRoot, false},
        {{"-S", "--root"}, nullptr, RunMode::Saver, kRoot, false},
        {{"/s", "--window-id", "12"}, nullptr, RunMode::Saver, kRoot, false},
        {{"/c"}, "0x400008", RunMode::Config, kRoot, false},
        {{"/p", "1234"}, "0x400008", RunMode::Preview, kRoot, false},
        {{}, nullptr, RunMode::Config, kRoot, false},
        {{""}, nullptr, RunMode::Config, kRoot, false},
        // A snapshot goes to its file; anything else is the saver full screen, as before.
        {{"--snapshot", "a.png", "--root"}, "0x400008", RunMode::Saver, kRoot, false},
        {{"-window"}, nullptr, RunMode::Saver, kRoot, false},
        {{"hello", "root"}, nullptr, RunMode::Saver, kRoot, false},
    };
    for (const RequestCase& c : cases) {
        std::string line;
        for (const std::string& argument : c.arguments)
            line += "'" + argument + "' ";
        SCOPED_TRACE(line + "XSCREENSAVER_WINDOW=" +
                     (c.environmentWindow ? c.environmentWindow : "(unset)"));
        const RunRequest request = RunRequestFor(c.arguments, c.environmentWindow);
        EXPECT_EQ(request.mode, c.mode);
        EXPECT_EQ(request.window, c.window);
        EXPECT_EQ(!request.error.empty(), c.error) << request.error;
    }
}

TEST(RunRequestTest, TheMessageNamesTheTextThatIsNoWindow)
{
    EXPECT_EQ(RunRequestFor({"--window-id", "0xZZ"}, nullptr).error,
              "--window-id '0xZZ' is not a window id (0x… or decimal)");
    EXPECT_EQ(RunRequestFor({"--root"}, "abc").error,
              "XSCREENSAVER_WINDOW 'abc' is not a window id (0x… or decimal)");
}

TEST(AsciiUpperTest, ChangesOnlyAsciiLetters)
{
    EXPECT_EQ(AsciiUpper("/c:12ab"), "/C:12AB");
    EXPECT_EQ(AsciiUpper("é屏z"), "é屏Z");
}

}  // namespace
