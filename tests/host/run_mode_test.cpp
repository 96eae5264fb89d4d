#include "host/run_mode.h"

#include "host/run_request_cases.h"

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

TEST(RunRequestTest, TheCommandLineIsReadIntoOneRequest)
{
    const RequestCase cases[] = {
        // Only the exact switches print; every other spelling keeps its old meaning.
        {{"--help"}, nullptr, HelpRequest{}},
        {{"--version", "/c"}, "0x400008", VersionRequest{}},
        {{"--HELP"}, nullptr, SaverRequest{}},
        {{"-help"}, nullptr, SaverRequest{}},
        {{"-version"}, nullptr, SaverRequest{}},
        {{"/?"}, nullptr, SaverRequest{}},
        // The Windows switches keep their meaning whatever the environment says.
        {{"/s"}, "0x400008", SaverRequest{}},
        {{"-S", "--root"}, nullptr, SaverRequest{}},
        {{"/s", "--window-id", "12"}, nullptr, SaverRequest{}},
        {{"/c"}, "0x400008", SettingsDialogRequest{}},
        {{}, nullptr, SettingsDialogRequest{}},
        {{""}, nullptr, SettingsDialogRequest{}},
        // The preview's window is its second argument, in decimal; a text that is no integer is
        // named upper-cased, and an integer no window can have is a window that does not exist.
        {{"/p", "1234"}, "0x400008", PreviewRequest{1234, ""}},
        {{"-P", "536870911"}, nullptr, PreviewRequest{0x1fffffff, ""}},
        {{"/p", "12ab"}, nullptr, PreviewRequest{0, "'12AB' is not a valid integer value"}},
        {{"/p", "0x10"}, nullptr, PreviewRequest{0, "'0X10' is not a valid integer value"}},
        {{"/p", "2147483648"},
         nullptr,
         PreviewRequest{0, "'2147483648' is not a valid integer value"}},
        {{"/p", "0"}, nullptr, PreviewRequest{0, "Window 0 does not exist; no preview was drawn."}},
        // A snapshot goes to its file, even after the saver switch; anything else is the saver
        // full screen, as before.
        {{"--snapshot", "a.png", "--root"}, "0x400008", SnapshotRequest{{"a.png", {}, {}}}},
        {{"/s", "--snapshot", "x.png"}, nullptr, SnapshotRequest{{"x.png", {}, {}}}},
        {{"/s", "--snapshot"}, nullptr, CommandLineError{"snapshot: --snapshot needs a value", 2}},
        {{"-window"}, nullptr, SaverRequest{}},
        {{"hello", "root"}, nullptr, SaverRequest{}},
    };
    ExpectRequests(cases);
}

TEST(AsciiUpperTest, ChangesOnlyAsciiLetters)
{
    EXPECT_EQ(AsciiUpper("/c:12ab"), "/C:12AB");
    EXPECT_EQ(AsciiUpper("é屏z"), "é屏Z");
}

}  // namespace
