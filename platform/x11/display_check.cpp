#include "platform/display_check.h"

#include <cstdlib>

#include <X11/Xlib.h>

namespace {

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

DisplayCheck CheckDisplay()
{
    DisplayCheck check;
    check.display = Variable("DISPLAY");
    // Told to use X11, Qt ignores a compositor and aborts on a dead X display all the same.
    const bool x11Asked = Variable("QT_QPA_PLATFORM").starts_with("xcb");
    if (!x11Asked && !Variable("WAYLAND_DISPLAY").empty()) {
        check.state = DisplayCheck::State::Usable;
        return check;
    }
    if (check.display.empty()) {
        check.state = DisplayCheck::State::Missing;
        return check;
    }
    // A server that refuses or is not there fails here at once, with nothing but a return value.
    Display* connection = XOpenDisplay(check.display.c_str());
    if (!connection) {
        check.state = DisplayCheck::State::Unreachable;
        return check;
    }
    XCloseDisplay(connection);
    check.state = DisplayCheck::State::Usable;
    return check;
}
