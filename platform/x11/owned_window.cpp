#include "platform/owned_window.h"

#include <QWindow>

// Last: Xlib's macros would spoil Qt's headers.
#include "platform/x11/x11_error_trap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

bool MakeOwnedBy(QWindow& window, std::uintptr_t owner)
{
    // A connection of its own, as for a host's window: the owner may not exist, and asking
    // through it is an error Xlib reports out of band.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    bool owned = false;
    {
        X11ErrorTrap trap(display);
        XWindowAttributes attributes{};
        const Status exists =
            XGetWindowAttributes(display, static_cast<Window>(owner), &attributes);
        if (!trap.syncAndTakeError() && exists) {
            // The window manager keeps a transient window in front of the window it is for.
            XSetTransientForHint(display, static_cast<Window>(window.winId()),
                                 static_cast<Window>(owner));
            owned = !trap.syncAndTakeError();
        }
    }
    XCloseDisplay(display);
    return owned;
}
