/*
 * A single global pointer marks the active trap. The constructor installs Record and sets the
 * pointer, Record flags errors of its display and passes others on, and the destructor syncs first
 * so that pending errors still land while the trap is active.
 */
#include "platform/x11/x11_error_trap.h"

namespace {

X11ErrorTrap* gActiveTrap = nullptr;

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display)
{
    previous_ = XSetErrorHandler(&X11ErrorTrap::Record);
    gActiveTrap = this;
}

X11ErrorTrap::~X11ErrorTrap()
{
    XSync(display_, False);
    gActiveTrap = nullptr;
    XSetErrorHandler(previous_);
}

bool X11ErrorTrap::syncAndTakeError()
{
    XSync(display_, False);
    const bool caught = caught_;
    caught_ = false;
    return caught;
}

int X11ErrorTrap::Record(Display* display, XErrorEvent* event)
{
    X11ErrorTrap* trap = gActiveTrap;
    if (trap && trap->display_ == display) {
        trap->caught_ = true;
        return 0;
    }
    return trap && trap->previous_ ? trap->previous_(display, event) : 0;
}
