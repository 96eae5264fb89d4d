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

// How a request shows in a failure message.
std::string Describe(const RunRequest& request)
{
    struct {
        std::string operator()(const HelpRequest&) const { return "help"; }
        std::string operator()(const VersionRequest&) const { return "version"; }
        std::string operator()(const SettingsDialogRequest&) const { return "settings dialog"; }
        std::string operator()(const PreviewRequest& r) const
        {
            return "preview of " + std::to_string(r.window) + " '" + r.problem + "'";
        }
        std::string operator()(const SaverRequest&) const { return "saver"; }
        std::string operator()(const HostedRequest& r) const
        {
            return "hosted in " + (r.window ? std::to_string(*r.window) : std::string("root"));
        }
        std::string operator()(const SnapshotRequest& r) const
        {
            return "snapshot to " + r.options.outputPath;
        }
        std::string operator()(const CommandLineError& e) const
        {
            return "error " + std::to_string(e.exitCode) + " '" + e.message + "'";
        }
    } describe;
    return std::visit(describe, request);
}

struct RequestCase {
    std::vector<std::string> arguments;
    const char* environmentWindow;  // XSCREENSAVER_WINDOW, null when unset
    RunRequest expected;
};

TEST(RunRequestTest, TheCommandLineIsReadIntoOneRequest)
{
    const HostedRequest root;
    const auto notAWindow = [](const std::string& source, const std::string& text) {
        return CommandLineError{source + " '" + text + "' is not a window id (0x… or decimal)", 1};
    };
    const RequestCase cases[] = {
        // Only the exact switches print; every other spelling keeps its old meaning.
        {{"--help"}, nullptr, HelpRequest{}},
        {{"--version", "/c"}, "0x400008", VersionRequest{}},
        {{"--HELP"}, nullptr, SaverRequest{}},
        {{"-help"}, nullptr, SaverRequest{}},
        {{"-version"}, nullptr, SaverRequest{}},
        {{"/?"}, nullptr, SaverRequest{}},
        // As xscreensaver starts a saver on a monitor and in its settings app's preview pane.
        {{"--root"}, "0x400008", HostedRequest{0x400008}},
        {{"-root"}, "4194312", HostedRequest{4194312}},
        {{"--root", "--window-id", "0x600D80"}, "0x400008", HostedRequest{0x600d80}},
        {{"-window-id", "0x600d80"}, nullptr, HostedRequest{0x600d80}},
        {{"--window-id", "6295936"}, nullptr, HostedRequest{6295936}},
        {{"-fps", "--WINDOW-ID", "12"}, nullptr, HostedRequest{12}},
        {{"--window-id", "0x1fffffff"}, nullptr, HostedRequest{0x1fffffff}},
        // --root alone draws into the root window.
        {{"--root"}, nullptr, root},
        {{"-root", "-delay", "20000"}, "", root},
        // The window comes from the environment even without --root; an empty command line
        // there is a host's start, not a request for the dialog.
        {{}, "0x400008", HostedRequest{0x400008}},
        {{"-install"}, "0x400008", HostedRequest{0x400008}},
        // Window ids that cannot be read end the program with a message naming the text.
        {{"--window-id"}, nullptr, CommandLineError{"--window-id needs a window id", 1}},
        {{"--window-id", "0x"}, nullptr, notAWindow("--window-id", "0x")},
        {{"--window-id", "0x12g"}, nullptr, notAWindow("--window-id", "0x12g")},
        {{"--window-id", "0xZZ"}, nullptr, notAWindow("--window-id", "0xZZ")},
        {{"--window-id", "12ab"}, nullptr, notAWindow("--window-id", "12ab")},
        {{"--window-id", "0"}, nullptr, notAWindow("--window-id", "0")},
        {{"--window-id", "0x20000000"}, nullptr, notAWindow("--window-id", "0x20000000")},
        {{"--window-id", "-5"}, nullptr, notAWindow("--window-id", "-5")},
        {{"--root"}, "window", notAWindow("XSCREENSAVER_WINDOW", "window")},
        {{"--root"}, "abc", notAWindow("XSCREENSAVER_WINDOW", "abc")},
        // The Windows switches keep their meaning whatever the environment says.
        {{"/s"}, "0x400008", SaverRequest{}},
        {{"-S", "--root"}, nullptr, SaverRequest{}},
        {{"/s", "--window-id", "12"}, nullptr, SaverRequest{}},
        {{"/c"}, "0x400008", SettingsDialogRequest{}},
        {{"/c:1234", "--snapshot", "a.png"}, nullptr, SettingsDialogRequest{}},
        {{}, nullptr, SettingsDialogRequest{}},
        {{""}, nullptr, SettingsDialogRequest{}},
        // The preview's window is its second argument, in decimal; a text that is no integer is
        // named upper-cased, and an integer no window can have is a window that does not exist.
        {{"/p", "1234"}, "0x400008", PreviewRequest{1234, ""}},
        {{"-P", "536870911"}, nullptr, PreviewRequest{0x1fffffff, ""}},
        {{"/p", "12ab"}, nullptr, PreviewRequest{0, "'12AB' is not a valid integer value"}},
        {{"/p:1234"}, nullptr, PreviewRequest{0, "'' is not a valid integer value"}},
        {{"/p", "0x10"}, nullptr, PreviewRequest{0, "'0X10' is not a valid integer value"}},
        {{"/p", "2147483648"},
         nullptr,
         PreviewRequest{0, "'2147483648' is not a valid integer value"}},
        {{"/p", "0"}, nullptr, PreviewRequest{0, "Window 0 does not exist; no preview was drawn."}},
        {{"/p", "2147483647"},
         nullptr,
         PreviewRequest{2147483647, "Window 2147483647 does not exist; no preview was drawn."}},
        // A snapshot goes to its file, even after the saver switch; anything else is the saver
        // full screen, as before.
        {{"--snapshot", "a.png", "--root"}, "0x400008", SnapshotRequest{{"a.png", {}, {}}}},
        {{"/s", "--snapshot", "x.png"}, nullptr, SnapshotRequest{{"x.png", {}, {}}}},
        {{"/s", "--snapshot"}, nullptr, CommandLineError{"snapshot: --snapshot needs a value", 2}},
        {{"-window"}, nullptr, SaverRequest{}},
        {{"hello", "root"}, nullptr, SaverRequest{}},
    };
    for (const RequestCase& c : cases) {
        std::string line;
        for (const std::string& argument : c.arguments)
            line += "'" + argument + "' ";
        SCOPED_TRACE(line + "XSCREENSAVER_WINDOW=" +
                     (c.environmentWindow ? c.environmentWindow : "(unset)"));
        const RunRequest request = RunRequestFor(c.arguments, c.environmentWindow);
        EXPECT_TRUE(request == c.expected)
            << "got " << Describe(request) << ", expected " << Describe(c.expected);
    }
}

TEST(AsciiUpperTest, ChangesOnlyAsciiLetters)
{
    EXPECT_EQ(AsciiUpper("/c:12ab"), "/C:12AB");
    EXPECT_EQ(AsciiUpper("é屏z"), "é屏Z");
}

}  // namespace
