#pragma once
// Whether the process has a display to show windows on, found before the GUI toolkit starts: Qt's
// X11 platform aborts the whole process when the display it is given does not answer.

#include <string>

// What the environment offers to show windows on.
struct DisplayCheck {
    enum class State {
        Usable,      // an X server answered, or a Wayland compositor is named
        Missing,     // neither DISPLAY nor WAYLAND_DISPLAY is set
        Unreachable  // DISPLAY is set but no X server answers there
    };
    State state = State::Missing;
    std::string display;  // DISPLAY as given, for messages
};

// Looks at WAYLAND_DISPLAY and DISPLAY and, when X11 is the way to the screen, opens and closes one
// connection to the X server. A compositor named by WAYLAND_DISPLAY is taken as it is, unless
// QT_QPA_PLATFORM asks for X11 (xcb).
DisplayCheck CheckDisplay();
