// Windows' own forms of the switches: the window after a colon.
#include "host/run_request_cases.h"

namespace {

TEST(Win32RunRequestTest, TheWindowAfterTheColonIsTheOwnerOrThePreviewsWindow)
{
    const RequestCase cases[] = {
        {{"/c:1234"}, nullptr, SettingsDialogRequest{1234}},
        {{"-C:00789", "--snapshot", "a.png"}, nullptr, SettingsDialogRequest{789}},
        // A colon that names no window leaves the dialog on its own rather than refusing it.
        {{"/c:"}, nullptr, SettingsDialogRequest{}},
        {{"/c:abc"}, nullptr, SettingsDialogRequest{}},
        {{"/c:0"}, nullptr, SettingsDialogRequest{}},
        {{"/p:1234"}, nullptr, PreviewRequest{1234, ""}},
        {{"/P:1234", "5678"}, nullptr, PreviewRequest{1234, ""}},
        {{"/p:12ab"}, nullptr, PreviewRequest{0, "'12AB' is not a valid integer value"}},
        // Handles have 32 bits; the preview's is read as a signed 32-bit integer.
        {{"/p", "2147483647"}, nullptr, PreviewRequest{2147483647, ""}},
    };
    ExpectRequests(cases);
}

TEST(Win32RunRequestTest, TheX11HostsConventionsDoNotApply)
{
    const RequestCase cases[] = {
        {{}, "0x400008", SettingsDialogRequest{}},
        {{"--root"}, "0x400008", SaverRequest{}},
        {{"--window-id", "12"}, nullptr, SaverRequest{}},
    };
    ExpectRequests(cases);
}

}  // namespace
