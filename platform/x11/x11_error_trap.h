#pragma once
// X protocol errors of one display caught instead of ending the program: Xlib reports a bad
// window id through a process-wide handler, not through a return value.

#include <X11/Xlib.h>

// While it lives, errors on its display are recorded here; errors of any other display go to the
// handler that was installed before. One trap at a time.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits until the server has handled every request sent so far; true when any request since
    // the last call failed.
    bool syncAndTakeError();

private:
    static int Record(Display* display, XErrorEvent* event);

    Display* display_;
    bool caught_ = false;
    int (*previous_)(Display*, XErrorEvent*) = nullptr;
};
