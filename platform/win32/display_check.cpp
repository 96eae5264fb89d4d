#include "platform/display_check.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

DisplayCheck CheckDisplay()
{
    // A process of a logged-on user runs in the interactive window station (WinSta0), whose
    // desktop is always there; a service's window station is invisible, so windows shown from
    // it reach no screen.
    DisplayCheck check;
    HWINSTA station = GetProcessWindowStation();
    USEROBJECTFLAGS flags{};
    wchar_t name[256] = {};
    if (station == nullptr ||
        !GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr)) {
        check.state = DisplayCheck::State::Missing;
        return check;
    }
    if (GetUserObjectInformationW(station, UOI_NAME, name, sizeof name - sizeof(wchar_t), nullptr))
        check.display = Utf8Text(name);
    check.state =
        (flags.dwFlags & WSF_VISIBLE) ? DisplayCheck::State::Usable : DisplayCheck::State::Missing;
    return check;
}
