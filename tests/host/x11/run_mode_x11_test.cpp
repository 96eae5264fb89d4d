// The X11 hosts' starts: xscreensaver and the lockers that follow it.
#include "host/run_request_cases.h"

namespace {

TEST(X11RunRequestTest, HostsStartTheSaverInTheirWindow)
{
    const HostedRequest root;
    const RequestCase cases[] = {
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
        {{""}, "0x400008", HostedRequest{0x400008}},
        {{"-install"}, "0x400008", HostedRequest{0x400008}},
        // Window ids that cannot be read end the program with a message naming the text.
        {{"--window-id"}, nullptr, CommandLineError{"--window-id needs a window id", 1}},
        {{"--window-id", "0x"}, nullptr, NotAWindow("--window-id", "0x")},
        {{"--window-id", "0x12g"}, nullptr, NotAWindow("--window-id", "0x12g")},
        {{"--window-id", "12ab"}, nullptr, NotAWindow("--window-id", "12ab")},
        {{"--window-id", "0"}, nullptr, NotAWindow("--window-id", "0")},
        {{"--window-id", "0x20000000"}, nullptr, NotAWindow("--window-id", "0x20000000")},
        {{"--window-id", "-5"}, nullptr, NotAWindow("--window-id", "-5")},
        {{"--root"}, "window", NotAWindow("XSCREENSAVER_WINDOW", "window")},
    };
    ExpectRequests(cases);
}

TEST(X11RunRequestTest, WindowsFormsWithAColonCarryNoWindow)
{
    const RequestCase cases[] = {
        // The number after /c: is ignored; /p: leaves the preview without its second argument.
        {{"/c:1234", "--snapshot", "a.png"}, nullptr, SettingsDialogRequest{}},
        {{"/p:1234"}, nullptr, PreviewRequest{0, "'' is not a valid integer value"}},
        // X11 ids have 29 bits: a larger integer names a window that does not exist.
        {{"/p", "2147483647"},
         nullptr,
         PreviewRequest{2147483647, "Window 2147483647 does not exist; no preview was drawn."}},
    };
    ExpectRequests(cases);
}

}  // namespace
